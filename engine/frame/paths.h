// The run paths: the program, the work and source directories, the
// start-up and help scripts, taken from the environment at start.
#pragma once
#include <string>

namespace vorn {

struct RunPaths {
  std::string program;     // absolute path of the running executable
  std::string work_dir;    // ends in '/'
  std::string source_dir;  // ends in '/'
  std::string startup_script;
  std::string help_script;  // empty: no help facility
};
extern RunPaths g_paths;

// Sets g_paths from the environment; false when the private work directory
// cannot be used (it exists but is not the user's own directory).
bool set_run_paths(const char* argv0);

}  // namespace vorn
