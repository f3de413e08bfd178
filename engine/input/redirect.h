// Output redirection and pipes of a statement.
#pragma once
#include <cstdio>

namespace vorn {

// 0 none, 1 pipe, 2 ">", 3 ">>".
extern int g_redirect_kind;
// Number of pipe files open in nested statements.
extern int g_pipe_counter;

void open_statement_output(const char* part);
void finish_output();
// The current output stream, after console_prepare.
FILE* current_output();

}  // namespace vorn
