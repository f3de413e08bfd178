// Built-in functions and powers, with the detection of maths errors
// (domain, pole and overflow) that the evaluator records as "Math error".
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>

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

}  // namespace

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
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  return std::snprintf(out, size, format, v);
#pragma GCC diagnostic pop
}

}  // namespace vorn::expr
