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
// While this is set, record_message leaves the text and the count alone, and g_attempted is the
// only trace of a failure.
bool g_quiet = false;
bool g_attempted = false;

}  // namespace

const char* eval_error_text() { return g_message; }

void eval_clear_message() {
  g_message[0] = 0;
  g_message_count = 0;
}

namespace expr {

QuietMessages::QuietMessages() : outer_quiet_(g_quiet), outer_attempted_(g_attempted) {
  g_quiet = true;
  g_attempted = false;
}

// Scopes must end in reverse order of construction, since each restores the flags it found. An
// attempt made in an inner scope is passed outward, so the outer attempted() reports it too.
QuietMessages::~QuietMessages() {
  g_quiet = outer_quiet_;
  g_attempted = outer_attempted_ || g_attempted;
}

bool QuietMessages::attempted() const { return g_attempted; }

// Returns -1 on every path, so a caller can record and fail in one return statement.
int record_message(const char* message, const char* argument) {
  if (g_quiet) {
    g_attempted = true;
    return -1;
  }
  if (g_message_count != 0) return -1;
  if (!argument) {
    std::snprintf(g_message, sizeof g_message, "%s", message);
  } else if (std::strcmp(argument, kNotANumberText) == 0) {
    // "+NAN" is how write_number spells a value that is not a number.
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
