// Binding a script into a copy of the executable: the bound file, written
// as NAME.EXE beside the script.
#pragma once
#include <string>

namespace vorn {

// Writes the script into a copy of the running executable. 0, or the result
// of the error report.
int bind_script(const char* path);

// The bound file's path for a script: its directory, its name in upper case
// and ".EXE". `name` and `suffix` receive the name and the extension (with
// its dot) in upper case.
std::string bound_file_path(const std::string& script, std::string& name, std::string& suffix);

}  // namespace vorn
