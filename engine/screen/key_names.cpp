/*
 * Turns key codes and mouse buttons into names, and tests whether a word is a key or button name.
 * key_name sends extended keys to a naming path of their own, and numbered supplies names for
 * codes without a word. is_key_name keeps its own list and patterns instead of calling those
 * functions, so a changed name must be changed in both places.
 */
#include "engine/screen/key_names.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/frame/words.h"
#include "engine/screen/key_codes.h"

namespace vorn {

namespace {

// Codes at and above this one share one name.
constexpr int kLastNumberedCode = 140;

const char* editing_key_name(int scan_code) {
  switch (scan_code) {
    case scan::kHome: return "home";
    case scan::kUp: return "up";
    case scan::kPgUp: return "pgup";
    case scan::kLeft: return "left";
    case scan::kRight: return "right";
    case scan::kEnd: return "end";
    case scan::kDown: return "down";
    case scan::kPgDn: return "pgdn";
    case scan::kIns: return "ins";
    case scan::kDel: return "del";
    default: return nullptr;
  }
}

// "k%d", "fn%d", "f%d": the prefix and the number, kept at the last one.
std::string numbered(const char* prefix, int n) {
  char name[16];
  // Larger numbers fall together: 200 with the prefix "fn" gives "fn140".
  std::snprintf(name, sizeof name, "%s%d", prefix, n < kLastNumberedCode ? n : kLastNumberedCode);
  return name;
}

// Editing keys come first, then F1 to F10, where scan code 59 gives "f1" and 68 gives "f10".
// Everything else is numbered, so F11, scan code 133, is "fn133"; a code of 0 or less gets the
// shared last name.
std::string extended_key_name(int scan_code) {
  if (const char* name = editing_key_name(scan_code)) return name;
  if (scan_code >= scan::kF1 && scan_code <= scan::kF10) return numbered("f", scan_code - scan::kF1 + 1);
  return numbered("fn", scan_code <= 0 ? kLastNumberedCode : scan_code);
}

// The integer test of the evaluator: digits, at most one sign before the
// first digit, white space anywhere; at least one digit. The texts tested
// here have at most three characters, so its digit limit never applies.
bool passes_integer_test(const char* text) {
  int digits = 0;
  bool sign_seen = false;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (std::isdigit(c)) {
      ++digits;
    } else if ((c == '+' || c == '-') && !sign_seen && digits == 0) {
      sign_seen = true;
    } else if (!std::isspace(c)) {
      return false;
    }
  }
  return digits > 0;
}

// The range matches what numbered can produce: "140" passes and "141" does not.
bool numbered_name_rest(const char* rest) {
  if (!passes_integer_test(rest)) return false;
  const int32_t n = atol32(rest);
  return n >= 0 && n <= kLastNumberedCode;
}

}  // namespace

std::string key_name(int code, int scan_code) {
  if (code == key::kExtended) return extended_key_name(scan_code);
  switch (code) {
    case key::kCtrlC: return "";
    case key::kBackspace: return "backspace";
    case key::kLineFeed: return "lf";
    case key::kEnter: return "enter";
    case key::kEsc: return "esc";
    default: break;
  }
  // Printable ASCII characters are their own names, the space included; other codes not handled
  // above get a number, such as "k9" for Tab.
  if (code >= 32 && code <= 126) return std::string(1, static_cast<char>(code));
  return numbered("k", code);
}

std::string button_name(int buttons) {
  if (buttons == mouse_button::kLeft) return "m1";
  if (buttons == mouse_button::kRight) return "m2";
  // Covers the middle button, 4, and each combination of buttons, such as left and right together,
  // 3.
  if (buttons >= 3 && buttons <= 7) return "m3";
  return "";
}

bool is_key_name(const char* word) {
  static const char* const kNames[] = {"backspace", "lf",   "enter", "esc", "home", "up",
                                       "pgup",      "left", "right", "end", "down", "pgdn",
                                       "ins",       "del",  "f10",   "m1",  "m2",   "m3"};
  if (!word) return false;
  for (const char* name : kNames)
    if (word_equal(word, name)) return true;
  const size_t length = std::strlen(word);
  // Only a lower-case f with one digit from 1 to 9 matches here; "f10" is in the list above.
  if (length == 2 && word[0] == 'f' && word[1] >= '1' && word[1] <= '9') return true;
  // The length limits leave at most three characters after the prefix, enough for "fn140" and
  // "k140", and keep within what passes_integer_test expects.
  if (first_chars_equal(word, "fn") && length < 6) return numbered_name_rest(word + 2);
  if (first_chars_equal(word, "k") && length < 5) return numbered_name_rest(word + 1);
  return false;
}

}  // namespace vorn
