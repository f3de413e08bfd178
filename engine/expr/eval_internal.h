// Pieces of the expression evaluator shared by its source files.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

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

bool is_quote(char c);

// Length of the operator word that starts at s, or 0.
size_t operator_length(const char* s);
// Length of the built-in function name that starts at s, or 0.
size_t function_length(const char* s);
// The operator word, else the function name, that starts at s (0: none).
size_t operator_or_function_length(const char* s);

// Number conversions of texts: 32-bit wrapping atol and strtod.
int32_t text_to_int32(const char* s);
double text_to_double(const char* s);

// Records a message (the first one since the last clearing wins); -1.
int record_message(const char* message, const char* argument = nullptr);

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
