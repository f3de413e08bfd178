// Start-up, shutdown, the interactive loop and the work files.
#pragma once
#include <cstdio>
#include <string>

#include "engine/frame/instance.h"

namespace vorn {

struct RunPaths {
  std::string program;     // absolute path of the running executable
  std::string work_dir;    // ends in '/'
  std::string source_dir;  // ends in '/'
  std::string startup_script;
  std::string help_script;  // empty: no help facility
};
extern RunPaths g_paths;

extern int g_instance;        // 0..9
extern FILE* g_cmd_file;      // command work file (WKnnn.CMD)
extern FILE* g_loop_file;     // loop work file (WKnnn.LPP)
extern bool g_script_failed;  // script mode ended by a recovery jump

// Work-file names of this instance ("%sWK%3.3d.<suffix>").
std::string work_file_name(const char* suffix);
std::string work_file_name(int instance, const char* suffix);

// Opens a work file for writing (mode "w", "a", "w+b" ...) without
// following a symbolic link planted at its name; mode 0600.
FILE* open_work_file(const std::string& path, const char* mode);
// Deletes a file if it exists.
void remove_file(const std::string& path);
// Recreates a work file: delete, open for update, section mark, rewind.
FILE* recreate_work_file(const char* suffix);

[[noreturn]] void engine_shutdown();
// Deletes the work files and hands the instance number back; safe to call
// from a signal handler.
void emergency_cleanup();
void turn_reset();
void console_prepare();
// Clears the run state (the list shared by start-up and every prompt turn).
void clear_run_state();

// Prepares the engine state for unit tests (defaults, store, console).
void engine_test_init();

}  // namespace vorn
