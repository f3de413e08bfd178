// Saving and restoring the execution context around nested runs, and the
// current view it names.
#pragma once
#include <string>

#include "engine/frame/execution_context.h"

namespace vorn {

// The view path text of the top view: prefix and separator ("$:").
std::string top_view_path();
// Makes the top view current and sets the view path text to it; the result
// of view_enter.
int enter_top_view();
// Makes the view named by the view path text current again.
void enter_context_view();

void save_context(ExecutionContext& record);
int restore_context(ExecutionContext& record);
// Restores the context like restore_context; with reopen_same, a caller
// whose stream was closed for a nested run of the same file gets it back.
int restore_context_reopening(ExecutionContext& record, bool reopen_same);

}  // namespace vorn
