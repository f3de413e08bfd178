// Pieces of the expression evaluator shared by its source files.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/frame/limits.h"

namespace vorn::expr {

// Longest expression text and longest working text after preparation.
inline constexpr size_t kMaxExpression = 84;
// The preparation may put "0+" in front of a full-length text.
inline constexpr size_t kPrefixRoom = 2;
// Storage of a working text, an operand or a result: room for the
// longest text plus slack so that a too-long candidate can be measured.
inline constexpr size_t kTextCapacity = 256;
// Nesting of groups and decimals directives (bounded by the text length;
// this is a safety net).
inline constexpr int kMaxDepth = 64;

inline constexpr const char* kDefaultNumberFormat = "%1.3f";

inline bool is_quote(char c) { return c == '"' || c == '\'' || c == kValueQuote; }

// True when s starts with the word (s is a terminated text, so a shorter
// s differs at its terminator).
template <size_t N>
bool starts_with(const char* s, const char (&word)[N]) {
  for (size_t i = 0; i + 1 < N; ++i)
    if (s[i] != word[i]) return false;
  return true;
}

// Length of the operator word that starts at s, or 0.
size_t operator_length(const char* s);
// Length of the built-in function name that starts at s, or 0.
size_t function_length(const char* s);
// The operator word, else the function name, that starts at s (0: none).
size_t operator_or_function_length(const char* s);

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
// White space as isspace reads it in the C locale.
inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The number test of the "float" attribute.
bool is_number_text(const char* text);
// Number conversions of texts: 32-bit wrapping atol and strtod.
int32_t text_to_int32(const char* s);
double text_to_double(const char* s);

// Records a message (the first one since the last clearing wins); -1.
int record_message(const char* message, const char* argument = nullptr);

// While one lives, record_message records nothing and only notes that it
// was called.
class QuietMessages {
 public:
  QuietMessages();
  ~QuietMessages();
  QuietMessages(const QuietMessages&) = delete;
  QuietMessages& operator=(const QuietMessages&) = delete;
  bool attempted() const;

 private:
  bool outer_quiet_;
  bool outer_attempted_;
};

// The decimals N of a format "%1.Nf", or -1 for another format.
int fixed_decimals(const char* format);
// An integral value as "%1.Nf" writes it (N = decimals); the length, as
// write_number gives it.
int write_integral(int64_t n, int decimals, char* out, size_t size);
// The length of that text.
size_t integral_length(int64_t n, int decimals);
// Writes v with a printf number format; a value that is not a number is
// "+NAN", infinities are "+INF" and "-INF". Returns the text's length
// (possibly larger than size - 1, as snprintf does).
int write_number(double v, const char* format, char* out, size_t size);

// The built-in function of `length` characters named at `name`, applied to
// x. A maths-library error records "Math error" with the function's name;
// the library's substitute value is returned.
double apply_function(const char* name, size_t length, double x);
// pow with the same error recording.
double checked_pow(double base, double exponent);

}  // namespace vorn::expr
