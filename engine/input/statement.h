// The Statement record and the statement reader.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>

#include "engine/frame/limits.h"

namespace vorn {

inline constexpr int kStatementTextBytes = kStatementBuffer + 8;

// One statement as the reader leaves it: count = words + 1; tok[1] is the
// command word, tok[count] the empty text, tok[0] scratch. The words point
// into the statement's own text, so each run that reads statements holds
// its own Statement and a nested run never overwrites the words of the
// statement that started it. Commands take (count, tok).
struct StatementTemplate;

struct Statement {
  int16_t count = 0;
  char* tok[kVectorEntries + 1] = {};
  std::array<char, kStatementTextBytes> text{};
  // The template the statement was read from with its words where the
  // template says, or null. Valid while the statement is the one just read
  // and nothing has run that may read others.
  const StatementTemplate* from_template = nullptr;

  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
};

// A writable empty text for the entry after the last word.
extern char g_empty_text[1];

// Statement echo (echo -on): flag and stream (stdout unless a file).
extern bool g_echo_on;
extern FILE* g_echo_stream;

// Reads one statement. 0 with the statement in `st` (without a stream, or
// while a return is pending, nothing is read and `st` is left as it was),
// -1 at the end of input (a statement cut off by it is not run), else the
// result of an error report that returned (count is then 0).
int read_statement(FILE* stream, Statement& st);
// Moves the stream past the statement it stands at, as reading it would,
// when the statement's template holds nothing to look up, no statement
// echo is on and `wanted` accepts the template; false, and the stream as
// it stands, for any other statement or without a template.
bool skip_plain_statement(FILE* stream, bool (*wanted)(const StatementTemplate&));
// skip_plain_statement for an empty statement.
bool skip_empty_statement(FILE* stream);
// Cuts text in place into tok[1..count-1]; text must have room for
// kStatementBuffer bytes (quoted words get zeros inserted around them).
// Returns 0, or the result of a returned error report with count 0.
int split_words(char* text, int16_t& count, char** tok);
// name: >= kNameBuffer + 1 bytes. 0, or -1 when nothing could be read or
// an error was reported.
int read_variable_reference(FILE* stream, char* name, int depth);
// value: >= kStatementBuffer + 1 bytes; the stream is just after '['.
int read_bracket_expression(FILE* stream, char* value);

}  // namespace vorn
