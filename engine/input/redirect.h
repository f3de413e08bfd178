// Output redirection and pipes of a statement.
#pragma once
#include <cstdio>
#include <string>

namespace vorn {

// 0 none, 1 pipe, 2 ">", 3 ">>".
extern int g_redirect_kind;
// Number of pipe files open in nested statements.
extern int g_pipe_counter;

// Opens the statement's redirection or pipe (part: the text from the first
// '>' on, or the text after '|'). Returns 0, or the result of the error
// report when the target could not be opened (the statement must not run).
int open_statement_output(const char* part);
// After a statement: runs a pending pipe command or closes the redirection.
void finish_output();

// Runs the command after '|' with the pipe file as its standard input.
void run_pipe_command(const std::string& pipe_file, const std::string& command);


}  // namespace vorn
