// The expression evaluator and the attribute test.
#include <cstdint>
#include <string>

#include "engine/expr/eval.h"
#include "engine/frame/limits.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorn;
  fuzz::init();
  // init() resets the engine only on its first call, so the format and message an earlier input
  // left are cleared here.
  g_number_format.clear();
  eval_clear_message();
  // The text ends at the first zero byte, and the limit leaves room for a terminator.
  const std::string text = fuzz::text_of(data, size, kStatementBuffer - 1);
  char result[kStatementBuffer];
  evaluate_expression(text.c_str(), result);
  for (const char* attribute : {"integer", "float", "numeric", "operator", "function"})
    test_attribute(text.c_str(), attribute);
  return 0;
}
