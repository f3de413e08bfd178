// Built-in functions and powers, with the detection of maths errors
// (domain, pole and overflow) that the evaluator records as "Math error".
#include <bit>
#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/expr/eval_internal.h"

namespace vorn::expr {

namespace {

using Unary = double (*)(double);

struct Function {
  const char* name;
  Unary fn;
};

double absolute(double x) { return std::fabs(x); }

const Function kFunctions[] = {
    {"log10", [](double x) { return std::log10(x); }},
    {"floor", [](double x) { return std::floor(x); }},
    {"ceil", [](double x) { return std::ceil(x); }},
    {"tanh", [](double x) { return std::tanh(x); }},
    {"sinh", [](double x) { return std::sinh(x); }},
    {"cosh", [](double x) { return std::cosh(x); }},
    {"sqrt", [](double x) { return std::sqrt(x); }},
    {"atan", [](double x) { return std::atan(x); }},
    {"asin", [](double x) { return std::asin(x); }},
    {"acos", [](double x) { return std::acos(x); }},
    {"exp", [](double x) { return std::exp(x); }},
    {"tan", [](double x) { return std::tan(x); }},
    {"sin", [](double x) { return std::sin(x); }},
    {"cos", [](double x) { return std::cos(x); }},
    {"log", [](double x) { return std::log(x); }},
    {"abs", absolute},
};

constexpr int kErrorExceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

void clear_error_state() {
  errno = 0;
  std::feclearexcept(FE_ALL_EXCEPT);
}

// A library error: an exception flag, EDOM, or a result that is not a
// number or infinite although the arguments were finite.
bool library_error(double result, bool finite_arguments) {
  if (std::fetestexcept(kErrorExceptions)) return true;
  if (errno == EDOM) return true;
  return finite_arguments && (std::isnan(result) || std::isinf(result));
}

int write_with_printf(double v, const char* format, char* out, size_t size) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  return std::snprintf(out, size, format, v);
#pragma GCC diagnostic pop
}

// Doubles below this magnitude that have no fraction are exact integers.
constexpr double kExactIntegers = 9007199254740992.0;  // 2 to the 53rd

}  // namespace

// The decimals of a format "%1.Nf" (N one digit), or -1 for another format.
int fixed_decimals(const char* format) {
  if (format[0] != '%' || format[1] != '1' || format[2] != '.') return -1;
  const char d = format[3];
  if (d < '0' || d > '9' || format[4] != 'f' || format[5] != 0) return -1;
  return d - '0';
}

size_t integral_length(int64_t n, int decimals) {
  // 10 to the power of the index (the first entry 0, so that zero has a
  // digit).
  static constexpr uint64_t kPowers[] = {
      0ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull,
      1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull,
      100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
      1000000000000000000ull, 10000000000000000000ull};
  const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  // The digits of 2 ** (bits - 1) (1233 / 4096 is just above log10 2), one
  // more where the magnitude reaches the next power of ten.
  const size_t low = (static_cast<size_t>(std::bit_width(magnitude | 1)) * 1233) >> 12;
  const size_t digits = low + (magnitude >= kPowers[low] ? 1 : 0);
  return (n < 0 ? 1 : 0) + digits + (decimals > 0 ? 1 + static_cast<size_t>(decimals) : 0);
}

// An integral value with `decimals` zeros after the point, as "%1.Nf"
// writes it.
int write_integral(int64_t n, int decimals, char* out, size_t size) {
  const size_t length = integral_length(n, decimals);
  if (length + 1 > size) return static_cast<int>(length);
  const size_t whole = length - (decimals > 0 ? 1 + static_cast<size_t>(decimals) : 0);
  char* p = out + whole;
  uint64_t rest = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  do {
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (n < 0) out[0] = '-';
  if (decimals > 0) {
    out[whole] = '.';
    for (size_t k = whole + 1; k < length; ++k) out[k] = '0';
  }
  out[length] = 0;
  return static_cast<int>(length);
}

double apply_function(const char* name, size_t length, double x) {
  for (const Function& f : kFunctions) {
    if (std::strlen(f.name) != length || std::strncmp(f.name, name, length) != 0) continue;
    clear_error_state();
    const double r = f.fn(x);
    if (f.fn != absolute && library_error(r, std::isfinite(x)))
      record_message("Math error", f.name);
    return r;
  }
  return x;
}

double checked_pow(double base, double exponent) {
  clear_error_state();
  const double r = std::pow(base, exponent);
  if (library_error(r, std::isfinite(base) && std::isfinite(exponent)))
    record_message("Math error", "pow");
  return r;
}

int write_number(double v, const char* format, char* out, size_t size) {
  if (std::isnan(v)) return std::snprintf(out, size, "+NAN");
  if (std::isinf(v)) return std::snprintf(out, size, v > 0 ? "+INF" : "-INF");
  // A zero is written without a sign.
  if (v == 0.0) v = 0.0;
  const int decimals = fixed_decimals(format);
  if (decimals < 0) return write_with_printf(v, format, out, size);
  if (std::fabs(v) < kExactIntegers && v == std::trunc(v))
    return write_integral(static_cast<int64_t>(v), decimals, out, size);
  const auto [end, error] =
      std::to_chars(out, out + size - 1, v, std::chars_format::fixed, decimals);
  if (error != std::errc()) return static_cast<int>(size);  // longer than the buffer
  *end = 0;
  return static_cast<int>(end - out);
}

}  // namespace vorn::expr
