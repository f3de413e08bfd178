// The expression evaluator: expression text in, value text out.
#pragma once
#include <cstdint>
#include <string>

namespace vorn {

// Number format of results ("%1.3f" when empty) and its saved copy.
extern std::string g_number_format;
extern std::string g_saved_number_format;

// result may be the same buffer as text; it must hold 1024 bytes.
// 0 with the value in result, or -1 with the message in eval_error_text().
int evaluate_expression(const char* text, char* result);
const char* eval_error_text();
// Clears the evaluator's message and message count (per statement).
void eval_clear_message();
// 1 when text has the attribute, 0 when not, -1 for an unknown attribute.
int test_attribute(const char* text, const char* attribute);

}  // namespace vorn
