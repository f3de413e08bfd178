// The loop work file with its content kept in memory.
#include "engine/frame/loop_work_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/frame/workfiles.h"

namespace vorn::loop_work_file {

namespace {

struct Image {
  FILE* stream = nullptr;  // the stream the image was taken of
  bool taken = false;
  std::string content;
  long position = 0;
  // Reads and seeks move only `position`, so the two drift apart; write compares them and moves
  // the stream only when they differ.
  long stream_position = -1;  // where the stream writes next; -1 unknown
};
Image g_image;

// The file as the stream has it: its writes flushed, then read whole.
void take() {
  g_image.stream = g_loop_file;
  g_image.taken = true;
  g_image.content.clear();
  g_image.position = 0;
  // -1 can't equal a position, so the first write after a take seeks first.
  g_image.stream_position = -1;
  if (!g_loop_file) return;
  // pread goes past the stdio buffer, so text still waiting there would be missing from the image.
  std::fflush(g_loop_file);
  const long at = std::ftell(g_loop_file);
  g_image.position = at < 0 ? 0 : at;
  const int fd = fileno(g_loop_file);
  char buffer[4096];
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
    if (got <= 0) break;
    g_image.content.append(buffer, static_cast<size_t>(got));
    offset += got;
  }
}

Image& image() {
  // The pointer test alone is not enough: a reopened stream may get the old address, which is why
  // forget exists.
  if (!g_image.taken || g_image.stream != g_loop_file) take();
  return g_image;
}

constexpr char kMark[2] = {static_cast<char>(kSectionMark), '\n'};

}  // namespace

long tell() { return image().position; }

void seek(long position) { image().position = position < 0 ? 0 : position; }

int next_char() {
  Image& im = image();
  if (im.position >= static_cast<long>(im.content.size())) return EOF;
  // The cast keeps byte 0xFF at 255, distinct from EOF.
  return static_cast<unsigned char>(im.content[static_cast<size_t>(im.position++)]);
}

// With "ab", a mark and a line feed, starting at 0, this returns 2 and leaves the position at 3,
// on the line feed. With "abc" and no mark it returns 2 and stops at 3. An empty file at position
// 0 gives -1.
long skip_past_mark() {
  Image& im = image();
  const long size = static_cast<long>(im.content.size());
  if (im.position < size) {
    const void* found = std::memchr(im.content.data() + im.position, kSectionMark,
                                    static_cast<size_t>(size - im.position));
    if (found) {
      const long mark = static_cast<const char*>(found) - im.content.data();
      im.position = mark + 1;
      return mark;
    }
    im.position = size;
  }
  return im.position - 1;
}

void write(const char* text, std::size_t length) {
  Image& im = image();
  if (!im.stream || length == 0) return;
  // Writes that follow one another need no seek; after a read or a seek elsewhere the stream is
  // brought to the position first.
  if (im.stream_position != im.position) std::fseek(im.stream, im.position, SEEK_SET);
  std::fwrite(text, 1, length, im.stream);
  const size_t at = static_cast<size_t>(im.position);
  // Writing past the end leaves a hole that reads as zeros.
  if (im.content.size() < at + length) im.content.resize(at + length);
  im.content.replace(at, length, text, length);
  im.position += static_cast<long>(length);
  im.stream_position = im.position;
}

void write_line(const char* text) {
  write(text, std::strlen(text));
  write("\n", 1);
}

void write_mark() { write(kMark, sizeof kMark); }

void ensure_mark() {
  Image& im = image();
  const size_t at = static_cast<size_t>(im.position);
  // Both bytes must match, the mark and its line feed. The size test comes first, so a position at
  // or past the end goes to write_mark.
  if (im.content.size() >= at + sizeof kMark && im.content.compare(at, sizeof kMark, kMark, sizeof kMark) == 0)
    im.position += static_cast<long>(sizeof kMark);
  else
    write_mark();
  // Runs even when the mark already stood there, so earlier buffered writes reach the file too.
  if (im.stream) std::fflush(im.stream);
}

int flush() { return stream_write_error(image().stream); }

// The content is kept, since only the place changes. The stream's place is now known to be 0, so a
// write at the start needs no further seek.
void rewind() {
  Image& im = image();
  if (im.stream) std::rewind(im.stream);
  im.position = 0;
  im.stream_position = 0;
}

// Clears only the flag; the file is read again at the next use, not here.
void forget() { g_image.taken = false; }

}  // namespace vorn::loop_work_file
