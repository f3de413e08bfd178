// The evaluator's message: the first failure recorded since the last
// clearing, with the count of messages recorded.
#include <cstdio>
#include <cstring>

#include "engine/expr/eval.h"
#include "engine/frame/errors.h"
#include "engine/expr/eval_internal.h"

namespace vorn {

namespace {

constexpr size_t kMessageSize = 160;
constexpr const char* kNotANumberText = "+NAN";

char g_message[kMessageSize] = "";
int g_message_count = 0;

}  // namespace

const char* eval_error_text() { return g_message; }

void eval_clear_message() {
  g_message[0] = 0;
  g_message_count = 0;
}

namespace expr {

int record_message(const char* message, const char* argument) {
  if (g_message_count != 0) return -1;
  if (!argument) {
    std::snprintf(g_message, sizeof g_message, "%s", message);
  } else if (std::strcmp(argument, kNotANumberText) == 0) {
    std::snprintf(g_message, sizeof g_message, "%s %s", message, "'Number invalid'");
  } else {
    std::snprintf(g_message, sizeof g_message, "%s '%s'", message, cut_argument(argument).c_str());
  }
  // The message is one line.
  for (char* p = g_message; *p; ++p)
    if (*p == '\n' || *p == '\r') *p = ' ';
  ++g_message_count;
  return -1;
}

}  // namespace expr
}  // namespace vorn
