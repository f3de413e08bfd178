// The plain expression evaluator the differential test compares with.
#pragma once

namespace vorn::plain {

int evaluate_expression(const char* text, char* result);
int test_attribute(const char* text, const char* attribute);

}  // namespace vorn::plain
