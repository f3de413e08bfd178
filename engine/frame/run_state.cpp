// Engine-wide run state shared by the statement cycle.
#include "engine/commands/context.h"

namespace vorn {

ExecutionContext g_ctx;
bool g_pending_return = false;
int g_trace_mode = 1;

}  // namespace vorn
