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

// Reading a byte the stream has buffered is a pointer move; everything
// else goes through the slow paths below.
int next_char_slow(FILE* stream);
void push_back_char_slow(int ch, FILE* stream);

inline int next_char(FILE* stream) {
#ifdef __GLIBC__
  if (stream && stream != stdin && stream->_IO_read_ptr < stream->_IO_read_end &&
      !(stream->_flags & _IO_EOF_SEEN) && *stream->_IO_read_ptr != '\r')
    return static_cast<unsigned char>(*stream->_IO_read_ptr++);
#endif
  return next_char_slow(stream);
}

inline void push_back_char(int ch, FILE* stream) {
#ifdef __GLIBC__
  // As ungetc does when the byte before the read pointer is the one put back.
  if (stream && stream != stdin && ch >= 0 && stream->_IO_read_ptr > stream->_IO_read_base &&
      static_cast<unsigned char>(stream->_IO_read_ptr[-1]) == ch) {
    --stream->_IO_read_ptr;
    stream->_flags &= ~_IO_EOF_SEEN;
    return;
  }
#endif
  push_back_char_slow(ch, stream);
}

// Returns the line ends skipped before the word, or -1; buffer >= 119 bytes.
int next_word(FILE* stream, char* buffer);
int32_t source_tell();
void source_seek(int32_t position);
int current_line();
// Reads the current source stream up to and including the next line feed.
void skip_rest_of_line();

// Opens a script as the source stream it will be read from: held whole in
// memory (see loaded_source.h). Null for a directory or failure.
FILE* open_source_file(const std::string& path);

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
