// The loop work file as the loops use it: a position, reads up to a
// section mark or of one character, and writes at the position. Only this
// engine writes the file, so its content is kept in memory beside it:
// reading and moving cost no system call, and every write goes to both.
// A section mark written where one already stands writes nothing, so a
// loop without a list leaves the file as it was without touching it.
//
// The image belongs to the stream it was taken of; whoever opens, closes
// or rewinds `g_loop_file` tells it with `forget` or `rewind`.
#pragma once
#include <cstddef>

namespace vorn::loop_work_file {

long tell();
void seek(long position);
// The next character, or EOF at the end of the file.
int next_char();
// Moves on past the next section mark; the mark's position, or the last
// byte's when there is none.
long skip_past_mark();
// Writes at the position and moves past what it wrote.
void write(const char* text, std::size_t length);
void write_line(const char* text);  // the text and a line feed
void write_mark();
// A section mark at the position (the file left as it stands when one is
// already there), and the writes flushed.
void ensure_mark();
// The writes flushed; 0 or the errno of a failed write (stream_write_error).
int flush();
// The position and the stream back at the start.
void rewind();
// The stream was opened anew or closed: the image is taken again.
void forget();

}  // namespace vorn::loop_work_file
