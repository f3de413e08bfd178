// The callpoint table: line numbers and marker positions as recorded from a
// file (CR LF and blank lines included), replacement of a known name, the
// lookup with the handler-label rule, and the free-stack measure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/frame/stack.h"
#include "engine/frame/errors.h"
#include "engine/frame/options.h"
#include "engine/input/source.h"

namespace vorn {
namespace {

// Binary mode keeps the CR LF pairs and the byte offsets just as the test wrote them.
std::string write_file(const char* name, const std::string& text) {
  std::string path = testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return path;
}

// Makes the file the current source stream, as a running script has it.
void run_in(const std::string& path) {
  // The earlier stream is closed before its pointer is overwritten, so a test can move from one
  // file to another.
  close_source();
  g_ctx.source = std::fopen(path.c_str(), "r");
  g_ctx.source_name = path;
}

// The pointer leads into the table itself, so look the name up again after registering or
// forgetting callpoints.
const Callpoint* known(const char* name) {
  for (const Callpoint& c : callpoint_table())
    if (c.name == name) return &c;
  return nullptr;
}

// The table, the error flags and the current source are global, so each test begins with an empty
// table and ends with no source open.
class CallpointTable : public testing::Test {
 protected:
  void SetUp() override {
    g_errors = ErrorFlags{};
    forget_callpoints();
  }
  void TearDown() override {
    close_source();
    g_ctx.source_name.clear();
    forget_callpoints();
  }
};

TEST_F(CallpointTable, RecordsLinesAndMarkerPositions) {
  const std::string text =
      "echo a\r\n"
      "\r\n"
      "callpoint: one\r\n"
      "   callpoint:   two  extra words\n"
      "echo callpoint: three\n"
      "\n"
      "\n"
      "callpoint: four\n";
  std::string path = write_file("lines.s", text);
  run_in(path);
  ASSERT_EQ(register_callpoints(), 0);
  struct Case {
    const char* name;
    int line;
  };
  for (const Case& c : {Case{"one", 3}, Case{"two", 4}, Case{"four", 8}}) {
    const Callpoint* entry = known(c.name);
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->line, c.line) << c.name;
    EXPECT_EQ(entry->file, path);
    // The position is that of the marker, not of its line: for two it is 29, after 26 bytes of
    // earlier lines and three blanks.
    EXPECT_EQ(text.compare(entry->position, 10, "callpoint:"), 0) << c.name;
  }
  EXPECT_EQ(known("three"), nullptr);
  EXPECT_EQ(callpoint_table().size(), 3u);
}

TEST_F(CallpointTable, LaterRegistrationReplacesTheName) {
  std::string a = write_file("a.s", "callpoint: f\n");
  std::string b = write_file("b.s", "echo x\ncallpoint: f\n");
  run_in(a);
  register_callpoints();
  run_in(b);
  register_callpoints();
  ASSERT_EQ(callpoint_table().size(), 1u);
  EXPECT_EQ(known("f")->file, b);
  EXPECT_EQ(known("f")->line, 2);
  EXPECT_EQ(known("f")->position, 7);
}

TEST_F(CallpointTable, HandlerLabelsComeOnlyFromTheRunningFile) {
  std::string lib = write_file("lib.s", "callpoint: exception\ncallpoint: util\n");
  std::string main = write_file("main.s", "echo a\necho b\ncallpoint: exception\n");
  run_in(lib);
  register_callpoints();
  // This file is never registered, and the table knows only lib's exception. The 14 found below
  // must therefore come from reading the running file, while util still comes from the table.
  run_in(main);
  source_seek(7);
  std::string file;
  EXPECT_EQ(find_callpoint("util", file), 21);
  EXPECT_EQ(file, lib);
  EXPECT_EQ(find_callpoint(g_options.exception_label.c_str(), file), 14);
  EXPECT_EQ(file, main);
  EXPECT_EQ(find_callpoint("missing", file), -1);
  EXPECT_EQ(source_tell(), 7) << "the lookup leaves the stream where it was";
  // Without a running file a handler label is never found.
  close_source();
  EXPECT_EQ(find_callpoint(g_options.exception_label.c_str(), file), -1);
}

TEST_F(CallpointTable, CharBufferFormCutsLongFileNames) {
  // Only 200 of these are used, which keeps the file name within Linux's limit of 255 bytes.
  std::string name(300, 'x');
  std::string path = write_file((name.substr(0, 200) + ".s").c_str(), "callpoint: far\n");
  run_in(write_file("near.s", "callpoint: near\n"));
  register_callpoints();
  run_in(path);
  register_callpoints();
  // Eight bytes more than the lookup may use, filled with z, so that a write past the limit would
  // show at the first of them.
  char buffer[kCallpointFileBuffer + 8];
  std::memset(buffer, 'z', sizeof buffer);
  buffer[0] = 0;
  EXPECT_EQ(find_callpoint("far", buffer), 0);
  EXPECT_EQ(std::strlen(buffer), std::min<size_t>(path.size(), kCallpointFileBuffer - 1));
  EXPECT_EQ(buffer[kCallpointFileBuffer], 'z');
}

// Measures the free stack from the given number of calls further down. Each call holds a 512-byte
// pad, volatile so that it is not optimised away, and the term added after the call is 0.
size_t free_at_depth(int depth) {
  volatile char pad[512];
  pad[0] = static_cast<char>(depth);
  if (depth == 0) return free_stack_bytes();
  size_t deeper = free_at_depth(depth - 1);
  return deeper + static_cast<size_t>(pad[0] - depth);  // no tail call
}

TEST(StackMeasure, ShrinksWithDepthAndLeavesTheReserve) {
  size_t here = free_stack_bytes();
  EXPECT_GT(here, kStackReserve);
  EXPECT_FALSE(stack_nearly_full());
  // Asks for 256 bytes a call, half of what the pad alone takes, so the check does not depend on
  // exact frame sizes.
  EXPECT_LT(free_at_depth(50), here - 50 * 256);
}

}  // namespace
}  // namespace vorn
