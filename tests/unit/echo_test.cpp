// echo's format builder and host option hook, and the listings under the
// define options a host may set (path separator, switch character).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/commands/echo.h"
#include "engine/frame/errors.h"
#include "engine/frame/options.h"
#include "engine/vorn.h"

namespace vorn {
namespace {

// Runs a command with its output captured; `raised` tells whether it
// reported an error (the recovery jump).
struct Captured {
  // Stays 0 when the command jumps out instead of returning.
  int status = 0;
  bool raised = false;
  std::string output;
};

Captured run(int (*command)(int, char**), std::vector<std::string> words) {
  // A command's words start at index 1, after an empty word, and another empty one ends the list.
  std::vector<std::string> texts = {""};
  texts.insert(texts.end(), words.begin(), words.end());
  texts.push_back("");
  std::vector<char*> tok;
  // Taken once texts is complete, since adding to it later could move the strings.
  for (std::string& t : texts) tok.push_back(t.data());
  FILE* capture = std::tmpfile();
  FILE* saved_base = g_ctx.base_output;
  FILE* saved = g_ctx.current_output;
  if (!g_ctx.base_output) g_ctx.base_output = stdout;
  g_ctx.current_output = capture;
  // An error flagged by an earlier run must not carry over.
  g_errors = ErrorFlags{};
  Captured result;
  try {
    // The count takes in the leading empty word but not the last one: for echo plain it is 3 of 4
    // entries.
    result.status = command(static_cast<int>(tok.size()) - 1, tok.data());
  } catch (RecoveryJump&) {
    result.raised = true;
  }
  // Reached after a return and after a recovery jump, so the context is put back on both ways.
  g_ctx.current_output = saved;
  g_ctx.base_output = saved_base;
  std::rewind(capture);
  int c;
  while ((c = std::fgetc(capture)) != EOF) result.output += static_cast<char>(c);
  std::fclose(capture);
  return result;
}

TEST(BuildFormat, SuffixesAndConversions) {
  // A width may go up to 80 for s. The plus sign and leading zero are dropped for s but kept for
  // numbers: 05 gives %5s, 08 with ld gives %08ld. A precision equal to the width passes (10.10),
  // while 5.6 is refused.
  struct Case {
    const char* suffix;
    const char* conversion;
    const char* format;  // nullptr: refused
  } cases[] = {
      {"", "s", "%s"},          {"-20", "s", "%-20s"},     {"80", "s", "%80s"},
      {"81", "s", nullptr},     {"-81", "s", nullptr},     {"1.5", "s", nullptr},
      {"x", "s", nullptr},      {"+5", "s", "%5s"},        {"05", "s", "%5s"},
      {"", "ld", "%ld"},        {"5", "ld", "%5ld"},       {"08", "ld", "%08ld"},
      {"5.2", "ld", "%5.2ld"},  {"5.6", "ld", nullptr},    {"+5", "ld", "%+5ld"},
      {"8.2", "f", "%8.2f"},    {".3", "f", nullptr},      {"-10.10", "f", "%-10.10f"},
      {"x", "lx", nullptr},     {"1 0", "lo", "%10lo"},    {"-", "lx", nullptr},
  };
  for (const Case& c : cases) {
    std::string format;
    const bool built = build_format(c.suffix, c.conversion, format);
    if (c.format) {
      EXPECT_TRUE(built) << c.suffix << c.conversion;
      EXPECT_EQ(format, c.format) << c.suffix << c.conversion;
    } else {
      EXPECT_FALSE(built) << c.suffix << c.conversion << " gave " << format;
    }
  }
}

std::string g_hook_option, g_hook_text;

int16_t take_only_xyz(HookArgs& args) {
  g_hook_option = args.text1;
  g_hook_text = args.text2;
  // 0 takes the option; 1 leaves it to echo, which reports it as unknown.
  return std::string(args.text1) == "xyz" ? 0 : 1;
}

TEST(Echo, HostOptionHook) {
  // With no hook the option is plain text.
  EXPECT_EQ(run(cmd_echo, {"echo", "-xyz", "1"}).output, "-xyz 1\n");
  engine_set_hook(kHookEchoOption, take_only_xyz);
  Captured taken = run(cmd_echo, {"echo", "-xyz", "'a b'"});
  EXPECT_FALSE(taken.raised);
  EXPECT_EQ(taken.output, "");
  // The hook gets the option without its minus and the rest without quotes.
  EXPECT_EQ(g_hook_option, "xyz");
  EXPECT_EQ(g_hook_text, "a b");
  EXPECT_TRUE(run(cmd_echo, {"echo", "-abc"}).raised);  // "Unknown command option"
  EXPECT_EQ(g_hook_option, "abc");
  EXPECT_EQ(run(cmd_echo, {"echo", "-5"}).output, "-5\n");  // a number is text
  EXPECT_EQ(run(cmd_echo, {"echo", "plain"}).output, "plain\n");
  // The hook is global and would reach the tests that follow.
  engine_set_hook(kHookEchoOption, nullptr);
}

TEST(Listings, PathSeparatorOfDefineOption14) {
  const char saved = g_options.path_sep;
  g_options.path_sep = '.';
  const std::string listing = run([](int, char**) { return status_listing(); }, {"list"}).output;
  // rfind from 0 finds a match at the start alone, so this is a prefix test.
  EXPECT_EQ(listing.rfind("program.class\tMSDOS\nprogram.name\tvorn\nprogram.vers\tV3.0e\n", 0), 0u)
      << listing;
  EXPECT_NE(listing.find("\nsource.file\t"), std::string::npos);
  const std::string block = run(cmd_file, {"file", "-status", "/nonexistent/x"}).output;
  EXPECT_EQ(block.rfind("file.name     \t/nonexistent/x\nfile.type     \tnull\n", 0), 0u) << block;
  g_options.path_sep = saved;
}

TEST(FileCommand, MinusIsAnOptionWhateverTheSwitchCharacter) {
  const char saved = g_options.switch_char;
  // Both - and / mark options now, yet /nonexistent/x after the option is still taken as the file
  // name.
  g_options.switch_char = '/';
  EXPECT_TRUE(run(cmd_file, {"file", "-x"}).raised);
  const Captured status = run(cmd_file, {"file", "/status", "/nonexistent/x"});
  EXPECT_FALSE(status.raised);
  EXPECT_NE(status.output.find("null"), std::string::npos);
  g_options.switch_char = saved;
}

}  // namespace
}  // namespace vorn
