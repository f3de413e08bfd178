// The forward skips over blocks of the source file: a false if branch, and
// the rest of a block up to its matching end word (loops, if, text blocks).
// Only the first word of each line is read; every end word is found again
// by reading ahead, there is no block record.
#include "engine/commands/block_scan.h"

#include <string>
#include <vector>

#include "engine/frame/debugger.h"
#include "engine/frame/errors.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/source.h"

namespace vorn {

namespace {

bool is_loop_word(const char* word) { return word_equal(word, g_options.loop_word.c_str()); }
bool is_loop_end_word(const char* word) {
  return word_equal(word, g_options.loop_end_word.c_str());
}

// One level of an open block being skipped: the word that opened it and
// the word that closes it.
struct OpenBlock {
  std::string open_word;
  std::string end_word;
};

}  // namespace

int skip_to_end_word(const char* open_word, const char* end_word) {
  if (!g_ctx.source) return 0;
  // Nested blocks are kept on a list instead of the machine stack, so a
  // file of any depth cannot exhaust it.
  std::vector<OpenBlock> blocks;
  blocks.push_back({open_word, end_word});
  char word[kMaxWordChars + 2];
  for (;;) {
    const OpenBlock& block = blocks.back();
    int32_t line_start = source_tell();
    if (next_word(g_ctx.source, word) == -1) return -1;
    if (word_equal(word, block.end_word.c_str())) {
      debugger_check_stop(line_start);
      skip_rest_of_line();
      blocks.pop_back();
      if (blocks.empty()) return 0;
      continue;
    }
    if (block.open_word == "echoblock") {
      skip_rest_of_line();
      continue;
    }
    if (is_loop_end_word(word)) {
      int status = report_here("Unexpected '%s' delimiter", word);
      if (blocks.size() == 1 || status == -1) return status;
      blocks.pop_back();
      continue;
    }
    if (first_chars_equal(word, "if") || is_loop_word(word)) {
      blocks.push_back({word, std::string("end") + word});
      continue;
    }
    skip_rest_of_line();
  }
}

int skip_false_branch() {
  char word[kMaxWordChars + 2];
  for (;;) {
    debugger_check_stop(source_tell());
    if (next_word(g_ctx.source, word) == -1) return -1;
    if (word_equal(word, "if") || is_loop_word(word)) {
      std::string nested(word);
      if (skip_to_end_word(nested.c_str(), ("end" + nested).c_str()) == -1) return -1;
      continue;
    }
    if (is_loop_end_word(word)) return report_here("Unexpected '%s' in 'if' block", word);
    // The rest of an else line is read as the next statement.
    if (first_chars_equal(word, "endif") || first_chars_equal(word, "else")) return 0;
    skip_rest_of_line();
  }
}

}  // namespace vorn
