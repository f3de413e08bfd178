/*
 * Keeps the language's settable words and characters and the table of hooks. Options are stored by
 * number through set_define_option, which cuts long texts to their field; fill_option_defaults
 * goes the same way, so defaults obey the same limits. An unused hook slot holds hook_default
 * instead of null, and hook_installed tells the two cases apart by comparing with it.
 */
#include "engine/frame/options.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/frame/limits.h"

namespace vorn {

DefineOptions g_options;

namespace {

HookFn g_hooks[kHookCount] = {
    hook_default, hook_default, hook_default, hook_default, hook_default,
    hook_default, hook_default, hook_default, hook_default, hook_default,
    hook_default, hook_default, hook_default, hook_default, hook_default,
    hook_default, hook_default, hook_default, hook_default, hook_default,
    hook_default};

// Keyword fields hold at most 14 characters (option 0 at most 11, so that
// "end" + loop word fits); longer values are truncated.
std::string keyword_value(const char* text, size_t max_chars) {
  std::string value = text ? text : "";
  if (value.size() > max_chars) value.resize(max_chars);
  return value;
}

}  // namespace

int16_t hook_default(HookArgs&) { return -1; }

bool hook_installed(int hook) {
  return hook >= 0 && hook < kHookCount && g_hooks[hook] != hook_default;
}

// The caller must pass an index from 0 to kHookCount - 1, as the table is indexed directly.
int16_t call_hook(int hook, HookArgs& args) { return g_hooks[hook](args); }

bool set_hook(int hook, HookFn fn) {
  if (hook < 0 || hook >= kHookCount) return false;
  g_hooks[hook] = fn ? fn : hook_default;
  return true;
}

bool set_define_option(int option, const char* text) {
  const size_t kw = kKeywordField - 1;
  DefineOptions& o = g_options;
  // Advances on every call, even when the option number is then refused.
  KeywordEpoch::advance();
  switch (option) {
    case 0:
      // 14 - 3 leaves 11 characters, so the end word stays within 14: "loop" gives "endloop".
      o.loop_word = keyword_value(text, kw - 3);
      o.loop_end_word = "end" + o.loop_word;
      break;
    case 1: o.source_word = keyword_value(text, kw); break;
    case 2: o.callpoint_marker = keyword_value(text, kw); break;
    case 3: o.cmd_option = keyword_value(text, kw); break;
    case 4: o.eval_option = keyword_value(text, kw); break;
    // Null or empty text stores 0, which fill_option_defaults takes as unset.
    case 5: o.continuation = (text && *text) ? *text : 0; break;
    case 6: o.prompt = keyword_value(text, kPromptField - 2) + " "; break;
    case 7: o.error_prefix = keyword_value(text, kw); break;
    // At most 28 characters and the space. Empty text still stores " ", so the default does not
    // replace it.
    case 8: o.exception_label = keyword_value(text, kw); break;
    case 9: o.interrupt_label = keyword_value(text, kw); break;
    case 10: o.trace_word = keyword_value(text, kw); break;
    case 11: o.case_folding = true; break;
    case 12: o.switch_char = '/'; break;
    // Options 11 to 16 ignore the text and can only be switched on here.
    case 13: o.var_prefix = '%'; o.modulus_char = '$'; break;
    case 14: o.path_sep = '.'; break;
    case 15: o.optional_prefix = true; break;
    case 16: o.brace_quoting = true; break;
    default:
      return false;
  }
  return true;
}

void fill_option_defaults(bool all) {
  DefineOptions& o = g_options;
  // With `all` false, only empty options are filled. Options 11 to 16 are left alone either way.
  auto fill = [all](int option, bool empty, const char* value) {
    if (all || empty) set_define_option(option, value);
  };
  fill(0, o.loop_word.empty(), "loop");
  fill(5, o.continuation == 0, "~");
  fill(3, o.cmd_option.empty(), "-cmd");
  fill(4, o.eval_option.empty(), "-eval");
  fill(1, o.source_word.empty(), "source");
  fill(2, o.callpoint_marker.empty(), "callpoint:");
  fill(7, o.error_prefix.empty(), "!?");
  fill(8, o.exception_label.empty(), "exception");
  fill(9, o.interrupt_label.empty(), "interrupt");
  fill(10, o.trace_word.empty(), "trace");
  fill(6, o.prompt.empty(), "vorn>");
}

}  // namespace vorn
