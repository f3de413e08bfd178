// The condition language of if, test and while, and the forward skips over
// blocks of the source file (false branches, loop bodies, text blocks).
#pragma once

namespace vorn {

// The condition of an if statement, chosen by its word 2 (the -cmd, -debug,
// -key, -eval, -test and -not forms, a host option, or a condition list
// from word 2 on). tok[count] is the empty text. 1 true, 0 false, negative
// when an error was reported. `test` uses it with its own statement (or
// the statement shifted by one for test -not).
int if_condition(int count, char** tok);

// One comparison: a OPERATOR b, or the four-word forms (a not in d,
// a is not d). Removes one pair of enclosing quotes from the operands in
// place. 1, 0, or the result of the error report.
int compare_words(char* a, const char* op, char* b, char* d);

// The built-in attribute tests (name, exec, call, key, set, view, null,
// file, dir) and hook 13. 1, 0, or -1 for an attribute nobody knows.
int test_value_attribute(const char* value, const char* attribute);

// Runs the next statement of the source as a condition, quietly; 1 when it
// succeeded without an error, else 0. Everything it may change is put back
// afterwards, except the source position, which lies after the statement.
int command_condition();

// Evaluates words[1] .. words[count - 2] joined by blanks; true when the
// low 16 bits of the integer value are not all zero. 1, 0, or the result
// of the error report.
int expression_condition(int count, char** words);

}  // namespace vorn
