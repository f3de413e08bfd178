/*
 * Compares, reads and joins the words of statements under the current define options. Case
 * folding, the switch character, the variable prefix and the path separator are read from
 * g_options at each call, so a changed option counts from the next call on. Option matching rests
 * on the prefix comparison, and read_long on atol32. Two functions return pointers to static
 * storage, which the caller must not free.
 */
#include "engine/frame/words.h"

#include <cctype>
#include <cstring>

#include "engine/frame/errors.h"
#include "engine/frame/limits.h"

namespace vorn {

namespace {

bool chars_equal(char a, char b) {
  if (a == b) return true;
  return g_options.case_folding &&
         std::tolower(static_cast<unsigned char>(a)) ==
             std::tolower(static_cast<unsigned char>(b));
}

// A word of the command line; one holding a blank goes in value quotes.
void append_command_word(std::string& line, const char* word) {
  bool quoted = false;
  for (const char* c = word; *c && !quoted; ++c) quoted = is_blank(static_cast<unsigned char>(*c));
  if (quoted) line += kValueQuote;
  line += word;
  if (quoted) line += kValueQuote;
}

}  // namespace

// Two null pointers are equal, but null and an empty text are not.
bool word_equal_text(const char* a, const char* b) {
  if (!a || !b) return a == b;
  if (!g_options.case_folding) return std::strcmp(a, b) == 0;
  for (; *a && *b; ++a, ++b)
    if (!chars_equal(*a, *b)) return false;
  // The loop ends when either text does; only equal lengths leave both at their terminator, so
  // "ab" and "abc" differ here.
  return *a == *b;
}

bool word_begins(const char* word, const char* prefix) {
  if (!word || !prefix) return false;
  if (!g_options.case_folding) {
    // A word shorter than the prefix fails at its own terminator, so nothing past its end is read.
    for (; *prefix; ++word, ++prefix)
      if (*word != *prefix) return false;
    return true;
  }
  for (size_t i = 0; prefix[i]; ++i)
    if (!word[i] || !chars_equal(word[i], prefix[i])) return false;
  return true;
}

bool option_match(const char* token, const char* option) {
  if (!token || !option || token[0] != g_options.switch_char) return false;
  // The token may be longer than the option, not shorter: "-equals" matches "-eq", but "-e" does
  // not.
  return word_begins(token + 1, option + 1);  // the option is written with '-'
}

bool first_chars_equal(const char* word, const char* prefix) {
  if (!word) return false;
  for (; *prefix; ++word, ++prefix)
    if (*word != *prefix) return false;
  return true;
}


int32_t atol32(const char* text) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text ? text : "");
  while (std::isspace(*s)) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  // Unsigned arithmetic makes overflow wrap with a defined result: 4294967297 gives 1.
  uint32_t value = 0;
  while (std::isdigit(*s)) value = value * 10u + static_cast<uint32_t>(*s++ - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

bool read_long(const char* text, int32_t& value) {
  value = atol32(text);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
  while (std::isspace(*p)) ++p;
  if (*p == '+' || *p == '-') ++p;
  // The value is stored even when the result is false: "-" stores 0 and returns false, while "12x"
  // stores 12 and returns true.
  return std::isdigit(*p) != 0;
}

char* identification_text() {
  static char text[sizeof kIdentLine];
  if (!text[0]) std::memcpy(text, kIdentLine, sizeof kIdentLine);
  return text;
}

const char* prefix_text() {
  // Each call rewrites this buffer, so a pointer kept from an earlier call shows the new prefix.
  static char text[2];
  text[0] = g_options.var_prefix;
  text[1] = 0;
  return text;
}

std::string var_path(const std::string& prefix, const char* suffix) {
  return prefix + g_options.path_sep + suffix;
}

std::string join_command_line(const std::string& program, int argc, char** argv) {
  std::string line;
  append_command_word(line, program.c_str());
  for (int i = 1; i < argc; ++i) {
    line += ' ';
    append_command_word(line, argv[i]);
  }
  return line;
}

void join_tokens(int count, char** tok, int first, char* out) {
  // With first above count, out stays untouched; with first equal to count it becomes empty.
  if (first > count) return;
  // out holds kStatementBuffer bytes; words that do not fit are left out.
  size_t length = 0;
  const int last = count < kVectorEntries ? count : kVectorEntries;
  for (int i = first; i < last; ++i) {
    const char* word = tok[i] ? tok[i] : "";
    const size_t n = std::strlen(word);
    const size_t blank = i > first ? 1 : 0;
    // The >= keeps one byte for the terminator. The first word that does not fit ends the joining,
    // even if a later one would.
    if (length + blank + n >= static_cast<size_t>(kStatementBuffer)) break;
    if (blank) out[length++] = ' ';
    std::memcpy(out + length, word, n);
    length += n;
  }
  out[length] = 0;
}

void strip_quotes(char* text) {
  size_t n = std::strlen(text);
  if (n < 2) return;
  char first = text[0], last = text[n - 1];
  bool quoted = (first == '\'' && last == '\'') || (first == '"' && last == '"') ||
                (first == '{' && last == '}');
  if (!quoted) return;
  check_limit(static_cast<long>(n - 2), kStatementBuffer, "input string");
  // Source and target overlap, hence memmove: for 'ab' in quotes n is 4, two bytes move down and
  // the terminator goes to index 2.
  std::memmove(text, text + 1, n - 2);
  text[n - 2] = 0;
}

}  // namespace vorn
