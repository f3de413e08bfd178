// Binding a script into a copy of the executable, and running a bound
// program.
#pragma once

namespace vorn {

// Writes the script into a copy of the executable. 0, or the result of the
// error report.
int bind_script(const char* path);

}  // namespace vorn
