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
// Whether finish_output reports a write that failed. While another error
// is being reported, only the first one counts.
enum class OutputFailures { kReport, kIgnore };
// After a statement: runs a pending pipe command or closes the redirection.
// A write or close of the redirection or pipe file, or a write to standard
// output, that failed is reported (then the pipe command does not run); the
// result of that report, else 0.
int finish_output(OutputFailures failures = OutputFailures::kReport);

// Runs the command after '|' with the pipe file (open at `pipe_input`) as
// its standard input; the pipe file is deleted afterwards.
void run_pipe_command(const std::string& pipe_file, int pipe_input, const std::string& command);


}  // namespace vorn
