#pragma once
#include <string>

namespace vorn {

// Sets g_paths from the environment; false when the private work directory
// cannot be used (it exists but is not the user's own directory).
bool set_run_paths(const char* argv0);

}  // namespace vorn
