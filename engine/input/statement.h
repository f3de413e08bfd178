// The Statement record and the statement reader.
#pragma once
#include <cstdint>
#include <cstdio>

#include "engine/frame/limits.h"

namespace vorn {

// count = words + 1; tok[1] is the command word, tok[count] the empty text,
// tok[0] scratch. Word texts point into the statement text buffer and stay
// valid until the next statement is read. Commands take (count, tok).
struct Statement {
  int16_t count = 0;
  char* tok[kVectorEntries + 1] = {};
};

// The engine's one statement.
extern Statement g_statement;
// A writable empty text for the entry after the last word.
extern char g_empty_text[1];

// Statement echo (echo -on): flag and stream (stdout unless a file).
extern bool g_echo_on;
extern FILE* g_echo_stream;

// 0 with a statement in count/tok, -1 at the end of input (a statement cut
// off by it is not run), else the result of an error report that returned
// (count is then 0).
int read_statement(FILE* stream, int16_t& count, char** tok);
// Cuts text in place into tok[1..count-1]; text must have room for
// kStatementBuffer bytes (quoted words get zeros inserted around them).
// Returns 0, or the result of a returned error report with count 0.
int split_words(char* text, int16_t& count, char** tok);
// Words first..count-1 joined by single blanks into out (>= 1024 bytes).
void join_tokens(int count, char** tok, int first, char* out);
void strip_quotes(char* text);
// name: >= kNameBuffer + 1 bytes. 0, or -1 when nothing could be read or
// an error was reported.
int read_variable_reference(FILE* stream, char* name, int depth);
// value: >= kStatementBuffer + 1 bytes; the stream is just after '['.
int read_bracket_expression(FILE* stream, char* value);

// The statement text buffer the words of g_statement point into, for the
// debugger, which saves and restores it around the statements it runs.
char* statement_text_buffer();
inline constexpr int kStatementTextBytes = kStatementBuffer + 8;

}  // namespace vorn
