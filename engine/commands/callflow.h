// Helpers shared by the source runner, the callpoint table and the calls.
#pragma once
#include <cstdint>
#include <string>

#include "engine/commands/context.h"

namespace vorn {

// Goto label: when not empty, the source-file runner starts (again) at
// that callpoint. Set by call -goto.
extern std::string g_goto_label;

// Restores the context like restore_context; with reopen_same, a caller
// whose stream was closed for a nested run of the same file gets it back.
int restore_context_reopening(ExecutionContext& record, bool reopen_same);

// Opens a file for reading as a stream; null for a directory or failure.
FILE* open_for_reading(const std::string& path);
// Makes `path` the current source stream and file name. false on failure.
bool open_source_stream(const std::string& path);
// True when the word is the callpoint marker.
bool is_callpoint_marker(const char* word);
// The variable path prefix + separator + suffix.
std::string var_path(const std::string& prefix, const char* suffix);
// Reports "nesting level" when the stack is nearly used up.
void check_nesting_stack();

}  // namespace vorn
