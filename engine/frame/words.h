// Word helpers every layer uses: word equality and option match under the
// define options, the statement's words by index, quotes, joining.
#pragma once
#include <cstdint>
#include <string>

#include "engine/frame/options.h"

namespace vorn {

// Word equality: exact, or ignoring case under case folding; null pointers
// are "absent" texts. Most comparisons differ at the first character.
bool word_equal_text(const char* a, const char* b);
inline bool word_equal(const char* a, const char* b) {
  if (a && b && a[0] != b[0] && !g_options.case_folding) return false;
  return word_equal_text(a, b);
}
// True when the word begins with the prefix, by the case rule of word
// equality (so "equals" begins with "eq").
bool word_begins(const char* word, const char* prefix);
// Option match of `token` against an option written "-name".
bool option_match(const char* token, const char* option);
// The first characters of the word are the prefix, exactly (the
// dispatcher's prefix rule).
bool first_chars_equal(const char* word, const char* prefix);
// True when `token` begins with the switch character.
inline bool is_option_word(const char* token) {
  return token && token[0] == g_options.switch_char;
}

// True when the word begins with the variable prefix.
inline bool has_var_prefix(const char* word) { return word && word[0] == g_options.var_prefix; }
// The name without its variable prefix (when it has one).
inline const char* without_var_prefix(const char* name) {
  return has_var_prefix(name) ? name + 1 : name;
}
// The variable prefix as a one-character text, for messages.
const char* prefix_text();
// prefix + path separator + suffix ("arg" and "1" give "arg:1").
std::string var_path(const std::string& prefix, const char* suffix);

// atol on 32 bits: leading white space, an optional sign, decimal digits,
// wrapping around; 0 when there are no digits (or no text).
int32_t atol32(const char* text);
// atol32 as "%ld" reads it: false when no digit follows the sign.
bool read_long(const char* text, int32_t& value);
// atol32 cut to 16 bits, as a 16-bit variable receives the number.
inline int16_t text_short(const char* text) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(atol32(text))));
}

// Word i of a statement, or the empty text when i lies past the last word.
inline char* token_at(int count, char** tok, int i) {
  static char empty[1] = {0};
  return (i >= 0 && i < count && tok[i]) ? tok[i] : empty;
}
// The blank characters that separate words: space, tab, line feed,
// vertical tab, form feed, carriage return.
inline bool is_blank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The command line as a statement text: the program path and arguments 1
// on, joined by single blanks. A word holding a blank character is enclosed
// in value quotes, so that it stays one word when the text is split again.
std::string join_command_line(const std::string& program, int argc, char** argv);

// Words first..count-1 joined by single blanks into out (>= 1024 bytes);
// words that no longer fit are left out.
void join_tokens(int count, char** tok, int first, char* out);
// Removes one enclosing pair of ', " or braces, in place.
void strip_quotes(char* text);

}  // namespace vorn
