// The value formats of echo (and of the screen text output): a suffix
// checked and turned into a printf format.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/commands/echo.h"
#include "engine/expr/eval.h"

namespace vorn {

namespace {

// The parts of a checked suffix, white space dropped.
struct Suffix {
  char sign = 0;
  std::string width;      // digits as typed
  std::string precision;  // digits as typed
  bool point = false;
};

Suffix split_suffix(const char* text) {
  Suffix s;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (std::isspace(c)) continue;
    if (c == '+' || c == '-')
      s.sign = static_cast<char>(c);
    else if (c == '.')
      s.point = true;
    else
      (s.point ? s.precision : s.width) += static_cast<char>(c);
  }
  return s;
}

long magnitude(const std::string& digits) {
  // At most eleven digits pass the number test, so this cannot overflow.
  return digits.empty() ? 0 : std::strtol(digits.c_str(), nullptr, 10);
}

}  // namespace

bool build_format(const char* suffix, const char* conversion, std::string& format) {
  if (!suffix) suffix = "";
  const bool text = std::strcmp(conversion, "s") == 0;
  if (*suffix && test_attribute(suffix, text ? "integer" : "float") != 1) return false;
  Suffix s = split_suffix(suffix);
  const long width = magnitude(s.width);
  if (width > kMaxFormatWidth) return false;
  if (s.point && magnitude(s.precision) > width) return false;
  // The format is rebuilt from the checked parts, so that only a sign, a
  // width and a precision ever reach printf.
  std::string built(1, '%');
  if (s.sign == '-' || (s.sign == '+' && !text)) built += s.sign;
  if (text) {
    if (width > 0) built += std::to_string(width);
  } else {
    built += s.width;
    if (s.point) built += "." + s.precision;
  }
  built += conversion;
  format.swap(built);
  return true;
}

}  // namespace vorn
