// The statement reader on a file held whole, with its statement templates,
// against the reader on an ordinary stream: over the fixtures of the script
// tests and thousands of random statements, each statement read must give
// the same status, words, text layout, error line, position, line number,
// messages and path cache, the first time (recording) and again (replaying),
// also after the variables changed in between.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/expr/eval.h"
#include "engine/frame/errors.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/input/statement_templates.h"
#include "engine/input/statement.h"
#include "engine/vars/store.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// What one read gave.
struct Read {
  int status = 0;
  bool jumped = false;
  std::string error;  // standard error during the read
  int count = 0;
  std::vector<std::string> words;
  std::vector<long> offsets;  // of the words in the statement text
  long position = 0;
  int line = 0;
  std::string messages;
  std::string cache;

  bool operator==(const Read&) const = default;
};

std::string describe(const Read& r) {
  std::ostringstream out;
  out << "status " << r.status << (r.jumped ? " jumped" : "") << " count " << r.count
      << " at " << r.position << " line " << r.line << " [" << r.error << "]";
  for (size_t i = 0; i < r.words.size(); ++i) out << " {" << r.words[i] << "@" << r.offsets[i] << "}";
  out << " msg " << r.messages << " cache " << r.cache;
  return out.str();
}

std::string cache_listing() {
  std::string out;
  for (int i = 0; i < path_cache_count(); ++i) out += std::string(path_cache_path(i)) + ";";
  return out;
}

// The variables the statements read. `round` changes values and lengths,
// removes some and puts value quotes and quote characters into others.
void fill_store(int round) {
  store_init();
  const std::string n = std::to_string(round * 37 + 5);
  var_store("a", round == 0 ? "1" : "one two");
  var_store("b", n.c_str());
  var_store("i", round == 0 ? "2" : "3");
  var_store("list:2", "second");
  var_store("list:3", "third");
  var_store("x", round == 0 ? "hello world" : "q\"u'o{te");
  var_store("n", round == 0 ? "10" : std::string(99, 'z').c_str());
  if (round == 0) var_store("gone", "here");
  var_store("v", round == 0 ? "plain" : "va\x04lue");
  var_store("m:a:b", "deep");
  var_store("s", "a b c");
}

Statement g_statement;

Read read_one(FILE* stream) {
  Read r;
  eval_clear_message();
  testing::internal::CaptureStderr();
  try {
    r.status = read_statement(stream, g_statement);
  } catch (RecoveryJump&) {
    r.jumped = true;
  }
  r.error = testing::internal::GetCapturedStderr();
  g_errors = ErrorFlags{};
  // After a recovery jump the statement is left as it was.
  r.count = r.jumped ? 0 : g_statement.count;
  if (!r.jumped && r.status == 0) {
    for (int i = 1; i < g_statement.count; ++i) {
      r.words.emplace_back(g_statement.tok[i]);
      r.offsets.push_back(g_statement.tok[i] - g_statement.text.data());
    }
  }
  r.position = source_tell();
  r.line = current_line();
  r.messages = std::string(store_message()) + "|" + eval_error_text();
  r.cache = cache_listing();
  // The redirection of the statement is closed as after running it.
  finish_output();
  close_tracked_from(0);
  return r;
}

// Every statement of the file until the end of input, or until an error
// report closed the stream (as it ends a script). `closed` tells which.
std::vector<Read> read_all(FILE* stream, const std::string& name, bool& closed) {
  g_ctx.source = stream;
  g_ctx.source_name = name;
  std::vector<Read> reads;
  closed = false;
  for (int guard = 0; guard < 2000; ++guard) {
    Read r = read_one(stream);
    const bool end = !r.jumped && r.status == -1;
    reads.push_back(std::move(r));
    if (!g_ctx.source) {
      closed = true;
      break;
    }
    if (end) break;
  }
  g_ctx.source = nullptr;
  return reads;
}

class ReaderDifferential : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_options;
    g_errors = ErrorFlags{};
    g_pending_return = false;
    g_echo_on = false;
    dir_ = fs::temp_directory_path() / ("vorn-reader-diff-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // Redirections create their files here.
    home_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    g_options = saved_;
    g_ctx.source = nullptr;
    fs::current_path(home_);
    fs::remove_all(dir_);
  }

  // The file read through an ordinary stream and held whole, twice, with
  // the variables of round `first` for the first reading of the held file
  // and of round `second` for the others.
  void expect_same(const std::string& text, const std::string& label, int first, int second) {
    const std::string path = (dir_ / "script.s").string();
    std::ofstream(path, std::ios::binary) << text;
    fill_store(second);
    bool closed = false;
    FILE* plain = std::fopen(path.c_str(), "r");
    ASSERT_NE(plain, nullptr);
    const std::vector<Read> expected = read_all(plain, path, closed);
    if (!closed) std::fclose(plain);

    // The held file is opened again where an error closed it.
    FILE* held = nullptr;
    auto reopened = [&] {
      if (!held) held = open_source_file(path);
      return held;
    };
    fill_store(first);
    read_all(reopened(), path, closed);  // records the templates
    if (closed) held = nullptr;
    for (int pass = 0; pass < 2; ++pass) {
      fill_store(second);
      g_ctx.source = reopened();
      source_seek(0);
      const std::vector<Read> got = read_all(held, path, closed);
      if (closed) held = nullptr;
      for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
        ASSERT_EQ(got[i], expected[i]) << label << " statement " << i << "\n got "
                                        << describe(got[i]) << "\n want " << describe(expected[i])
                                        << "\n text: " << text;
      ASSERT_EQ(got.size(), expected.size()) << label;
    }
    g_ctx.source = held;
    close_source();
  }

  DefineOptions saved_;
  fs::path dir_;
  fs::path home_;
};

// The fixtures of the script tests: scripts, data files, whatever they are.
std::vector<std::string> fixture_texts() {
  std::vector<std::string> texts;
  for (const auto& entry : fs::recursive_directory_iterator(VORN_SCRIPT_TESTS)) {
    if (entry.path().extension() != ".test") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string line, current;
    bool in_file = false;
    while (std::getline(in, line)) {
      if (line.rfind("--- ", 0) == 0) {
        if (in_file) texts.push_back(current);
        in_file = line.rfind("--- file", 0) == 0;
        current.clear();
        continue;
      }
      if (in_file) current += line + "\n";
    }
    if (in_file) texts.push_back(current);
  }
  return texts;
}

TEST_F(ReaderDifferential, TheScriptTestFixtures) {
  const std::vector<std::string> texts = fixture_texts();
  ASSERT_GT(texts.size(), 50u);
  for (size_t i = 0; i < texts.size(); ++i) {
    expect_same(texts[i], "fixture " + std::to_string(i), 0, 0);
    expect_same(texts[i], "fixture " + std::to_string(i) + " changed", 0, 1);
  }
}

// Random statements of the reader's own characters and words.
std::string random_script(std::mt19937& random) {
  const char* words[] = {"echo", "set", "unset", "for", "read", "x", "a.b", "x=1", "=", "+",
                         "-", "&", "?", "*", "/", "%", "<", "'q;q'", "'open", "\"d q\"",
                         "{b r}", "#c", "~", "[1+2]", "[$i*2]", "$a", "$b", "$i", "$x",
                         "$n", "$v", "$s", "$gone", "$nothing", "$list:$i", "$a($i)",
                         "$m:a:b", "$a^size", "loop", "endloop", "else", "elsewhere", "if",
                         "$$", "$", ";", "ab$a.txt", "\t", "   ", "\\\\", "()", "$set",
                         "callpoint:", "12345678901234567890"};
  std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
  std::uniform_int_distribution<int> length(0, 9);
  std::string text;
  for (int line = std::uniform_int_distribution<int>(1, 12)(random); line > 0; --line) {
    for (int w = length(random); w > 0; --w) {
      text += words[pick(random)];
      text += random() % 4 ? " " : "";
    }
    switch (random() % 10) {
      case 0: text += "\r\n"; break;
      case 1: text += ";"; break;
      case 2: text += std::string(random() % 1100, 'w') + "\n"; break;
      default: text += "\n";
    }
  }
  if (random() % 5 == 0) text += "echo cut off";
  return text;
}

TEST_F(ReaderDifferential, RandomStatements) {
  std::mt19937 random(77);
  const long replays_before = template_replays();
  for (int round = 0; round < 1500; ++round) {
    const std::string text = random_script(random);
    expect_same(text, "random " + std::to_string(round), 0, round % 2);
  }
  // Most statements were read again from their templates.
  EXPECT_GT(template_replays() - replays_before, 1500);
}

TEST_F(ReaderDifferential, UnderOtherDefineOptions) {
  std::mt19937 random(78);
  for (int round = 0; round < 300; ++round) {
    g_options.case_folding = round % 2 == 0;
    g_options.brace_quoting = round % 3 == 0;
    const std::string text = random_script(random);
    expect_same(text, "options " + std::to_string(round), 1, 0);
  }
}

}  // namespace
}  // namespace vorn
