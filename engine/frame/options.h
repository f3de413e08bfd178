// Define options and callback hooks: the process-wide settings of the engine.
#pragma once
#include <cstdint>
#include <string>

#include "engine/vorn.h"

namespace vorn {

// Counts the changes of the keyword texts, so that what was decided by
// them (statement templates, the commands bound to them) can tell that it
// still holds. Keyword texts change through set_define_option or a whole
// assignment of the options.
class KeywordEpoch {
 public:
  KeywordEpoch() = default;
  KeywordEpoch(const KeywordEpoch&) = default;
  KeywordEpoch& operator=(const KeywordEpoch&) {
    ++count_;
    return *this;
  }
  static void advance() { ++count_; }
  static uint32_t now() { return count_; }

 private:
  static inline uint32_t count_ = 0;
};

struct DefineOptions {
  // Keyword options; empty until set by the host or filled with defaults.
  std::string loop_word;         // 0
  std::string loop_end_word;     // 0 (derived: "end" + loop word)
  std::string source_word;       // 1
  std::string callpoint_marker;  // 2
  std::string cmd_option;        // 3
  std::string eval_option;       // 4
  std::string prompt;            // 6 (value followed by one blank)
  std::string error_prefix;      // 7
  std::string exception_label;   // 8
  std::string interrupt_label;   // 9
  std::string trace_word;        // 10
  // The character options and switches 11..16, side by side in the order
  // packed_switches() puts them, so that it reads them as one word.
  bool case_folding = false;     // 11
  bool brace_quoting = false;    // 16
  bool optional_prefix = false;  // 15
  char switch_char = '-';        // 12
  char var_prefix = '$';         // 13
  char modulus_char = '%';       // 13
  char path_sep = ':';           // 14
  char continuation = 0;         // 5 (0 until filled)
  KeywordEpoch keyword_epoch;

  // The character and switch options in one word, for a quick comparison.
  // (Each is read as its byte, which lets the compiler read them at once.)
  uint64_t packed_switches() const {
    return byte(case_folding) | byte(brace_quoting) << 8 | byte(optional_prefix) << 16 |
           byte(switch_char) << 24 | byte(var_prefix) << 32 | byte(modulus_char) << 40 |
           byte(path_sep) << 48 | byte(continuation) << 56;
  }

 private:
  static uint64_t byte(const bool& b) { return reinterpret_cast<const unsigned char&>(b); }
  static uint64_t byte(const char& c) { return static_cast<unsigned char>(c); }
};

extern DefineOptions g_options;

// Sets a define option (engine_define); false for an unknown number.
bool set_define_option(int option, const char* text);
// Installs a hook (engine_set_hook; null restores the default); false for
// an unknown number.
bool set_hook(int hook, HookFn fn);
// Fills the keyword options that are empty, or all of them when `all`.
void fill_option_defaults(bool all);

int16_t hook_default(HookArgs& args);
bool hook_installed(int hook);
int16_t call_hook(int hook, HookArgs& args);

}  // namespace vorn
