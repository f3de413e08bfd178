// The command handlers the dispatcher calls. Each takes the statement's
// count and vector and returns a status (0 success).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

struct Statement;

int dispatch(int count, char** tok);
// Runs a statement just read, by what its template has bound when it was
// read from one (the same as dispatch otherwise).
int dispatch_statement(Statement& st);

int cmd_set(int count, char** tok);         // set
int cmd_setblock(int count, char** tok);    // setblock
int cmd_echo(int count, char** tok);        // echo
int cmd_echoblock(int count, char** tok);   // echoblock
int cmd_unset(int count, char** tok);       // unset
int cmd_call(int count, char** tok);        // call
int cmd_source(int count, char** tok);      // the source word
int cmd_loop(int count, char** tok);        // the loop word
int cmd_if(int count, char** tok);          // if
int cmd_startblock();                       // startblock
int cmd_list(int count, char** tok);        // list
int cmd_renumber(int count, char** tok);    // renumber
int cmd_file(int count, char** tok);        // file

// Condition of if/test/while: 0 false, positive true, negative error.
int condition_list(int count, char** tok);

// Source files and callpoints.
int run_source_file(const char* path);
int register_callpoints();
void forget_callpoints();
int32_t find_callpoint(const char* name, char* file /* >= kCallpointFileBuffer */);
int call_callpoint(int count, char** tok);
int run_trace_handler();

// Size of the file buffer of the char* find_callpoint; longer file names
// are cut there (the std::string form keeps any length).
inline constexpr int kCallpointFileBuffer = 240;
// The position of the callpoint, or -1; on success file names its file.
int32_t find_callpoint(const char* name, std::string& file);
// Stores words first..count-1 as prefix:1, prefix:2, ... (views copied).
int store_call_arguments(int count, char** tok, const char* prefix, int first);
// call -view/-class/-root: word 2 the option, word 3 the callpoint name.
int call_in_view(int count, char** tok);

// One known callpoint (source -calls): name, file, 1-based line, position
// of the marker word in the file.
struct Callpoint {
  std::string name, file;
  int16_t line;
  int32_t position;
};
const std::vector<Callpoint>& callpoint_table();
// True when the word is the callpoint marker.
bool is_callpoint_marker(const char* word);


// Listings.
int status_listing();
int list_callpoints();
// Writes lines first..last (counted from 1) of a text file to the current
// output; 0, or the result of report_error when the file cannot be opened.
int copy_file_lines(const char* name, int32_t first, int32_t last);

}  // namespace vorn
