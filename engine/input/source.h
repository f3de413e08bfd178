// Source streams, line positions and the tracked-file table.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace vorn {

struct ConsoleReader {
  bool prompt_mode = false;
  bool history = true;
};
extern ConsoleReader g_console_reader;

// Non-zero when this executable carries a bound script.
extern int32_t g_bound_offset;

int next_char(FILE* stream);
void push_back_char(int ch, FILE* stream);
// Returns the line ends skipped before the word, or -1; buffer >= 119 bytes.
int next_word(FILE* stream, char* buffer);
int32_t source_tell();
void source_seek(int32_t position);
int current_line();
// Reads the current source stream up to and including the next line feed.
void skip_rest_of_line();

FILE* open_tracked(const char* name, const char* mode);
// Records a stream opened elsewhere (a work file) in the table.
FILE* track_stream(FILE* stream);
int close_tracked(FILE* stream);
void close_tracked_from(int slot);
int tracked_count();
// Closes the current source stream, if any.
void close_source();
// Opens a file for reading as a stream; null for a directory or failure.
FILE* open_for_reading(const std::string& path);
// Makes `path` the current source stream and file name. false on failure.
bool open_source_stream(const std::string& path);

}  // namespace vorn
