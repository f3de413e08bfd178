// Colour, mode and box style names, and the numbers of screen commands.
#include "engine/commands/screen_words.h"

#include <cstring>
#include <limits>

#include "engine/expr/eval.h"
#include "engine/frame/debugger.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/screen/screen.h"

namespace vorn {

namespace {

// Turns the words of screen statements into numbers by searching small tables or reading an
// integer. Colours try their table first and then an integer, while modes and box styles try the
// integer first. Integers pass through word_magnitude and to_int, so they come out from 0 up and
// leave -1 free to mean no match.
struct Name {
  const char* word;
  int number;
};

constexpr Name kColours[] = {
    {"black", 0}, {"blue", 1},    {"bold", 15},  {"brown", 6},   {"cyan", 3},
    {"gray", 7},  {"green", 2},   {"grey", 7},   {"magenta", 5}, {"normal", 7},
    {"orange", 6}, {"pink", 4},   {"purple", 5}, {"red", 4},     {"sky", 3},
    {"white", 7}, {"yellow", 14},
};

// Compared by their first characters, exactly: "color" takes colour80 too.
constexpr Name kModes[] = {
    {"color", 3}, {"c80", 3}, {"c40", 1}, {"bw80", 2}, {"bw40", 0}, {"mono", 7},
};

constexpr Name kBoxStyles[] = {
    {"single", 1}, {"double", 2}, {"french", 3}, {"roman", 4},
    {"clear", 5},  {"hi", 6},     {"lo", 7},
};

int integer_or(const char* word, int otherwise) {
  return is_integer_word(word) ? to_int(word_magnitude(word)) : otherwise;
}

template <size_t N>
int by_first_characters(const Name (&names)[N], const char* word) {
  // The first hit wins, so a name that begins with another name of its table must stand before it.
  for (const Name& name : names)
    if (first_chars_equal(word, name.word)) return name.number;
  return -1;
}

}  // namespace

const char* screen_name_suffix(const char* name) {
  // Tested before "scr", with which "screenx" also begins: the suffix is "x" here, but would be
  // "eenx" if the order were reversed.
  if (first_chars_equal(name, "screen")) return name + 6;
  if (first_chars_equal(name, "scr")) return name + 3;
  return nullptr;
}

bool is_integer_word(const char* word) { return word && test_attribute(word, "integer") == 1; }
int64_t word_number(const char* word) { return atol32(word); }
int64_t word_magnitude(const char* word) {
  const int64_t n = word_number(word);
  // Negated in 64 bits: -2147483648 becomes 2147483648, which to_int then cuts to 2147483647.
  return n < 0 ? -n : n;
}

int to_int(int64_t value) {
  constexpr int64_t kMax = std::numeric_limits<int>::max();
  return static_cast<int>(value > kMax ? kMax : value < -kMax ? -kMax : value);
}

int colour_number(const char* word) {
  for (const Name& name : kColours)
    if (word_equal(word, name.word)) return name.number;
  return integer_or(word, -1);
}

int mode_number(const char* word) {
  if (is_integer_word(word)) return integer_or(word, -1);
  return by_first_characters(kModes, word);
}

int box_style_number(const char* word) {
  if (is_integer_word(word)) return integer_or(word, -1);
  return by_first_characters(kBoxStyles, word);
}

void show_user_screen() {
  // Outside the debugger no hook is called; the hook's own result is ignored.
  if (!debugging()) return;
  HookArgs args;
  call_hook(kHookScreenRestore, args);
}

void show_user_screen_unbuffered() {
  if (!screen_state().buff) show_user_screen();
}

}  // namespace vorn
