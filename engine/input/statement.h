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

int read_statement(FILE* stream, int16_t& count, char** tok);
int split_words(char* text, int16_t& count, char** tok);
// Words first..count-1 joined by single blanks into out (>= 1024 bytes).
void join_tokens(int count, char** tok, int first, char* out);
void strip_quotes(char* text);
int read_variable_reference(FILE* stream, char* name, int depth);
int read_bracket_expression(FILE* stream, char* value);

}  // namespace vorn
