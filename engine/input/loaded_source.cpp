// Source files held whole in the buffer of their stream.
#include "engine/input/loaded_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/frame/file_changes.h"

namespace vorn {

namespace {

// Larger files are read through an ordinary stream buffer.
constexpr long kMaxLoadedBytes = 64L << 20;

// Source streams are opened one at a time (a nested run reopens its
// caller's file afterwards), so a few slots suffice; beyond them a file is
// read as an ordinary stream.
constexpr int kSlots = 8;
LoadedSource g_sources[kSlots];
LoadedSource* g_last = nullptr;  // the one looked up last

SourceIdentity identity_of(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// Gives the stream a buffer for the whole file and reads it from the start.
bool give_buffer(LoadedSource& s, long size) {
  char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
  if (!buffer) return false;
  if (std::fseek(s.stream, 0, SEEK_SET) != 0 ||
      std::setvbuf(s.stream, buffer, _IOFBF, static_cast<size_t>(size) + 1) != 0) {
    std::free(buffer);
    return false;
  }
  std::free(s.buffer);
  s.buffer = buffer;
  s.size = size;
  s.line_feeds.clear();
  s.lines_indexed = false;
  return reload_whole(s);
}

}  // namespace

void hold_whole(FILE* stream) {
  struct stat info {};
  if (::fstat(::fileno(stream), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > kMaxLoadedBytes)
    return;
  LoadedSource* s = nullptr;
  for (LoadedSource& slot : g_sources)
    if (!slot.stream) s = &slot;
  if (!s) return;
  *s = LoadedSource{};
  s->stream = stream;
  s->identity = identity_of(info);
  s->checked = g_file_changes;
  // Without the whole file in memory the stream still reads as usual.
  if (!give_buffer(*s, static_cast<long>(info.st_size))) s->size = -1;
}

void close_loaded_source(FILE* stream) {
  if (!stream) return;
  std::fclose(stream);
  for (LoadedSource& s : g_sources) {
    if (s.stream != stream) continue;
    std::free(s.buffer);
    s = LoadedSource{};
  }
  g_last = nullptr;
}

LoadedSource* loaded_source(FILE* stream) {
  if (g_last && g_last->stream == stream) return g_last;
  if (!stream) return nullptr;
  for (LoadedSource& s : g_sources)
    if (s.stream == stream) return g_last = &s;
  return nullptr;
}

bool reload_whole(LoadedSource& s) {
  if (!s.buffer || std::fseek(s.stream, 0, SEEK_SET) != 0) return false;
  const int c = std::getc(s.stream);
  if (c != EOF) std::ungetc(c, s.stream);
  std::clearerr(s.stream);
  return s.whole();
}

bool refresh_if_changed(LoadedSource& s) {
  if (s.checked == g_file_changes) return false;
  s.checked = g_file_changes;
  struct stat info {};
  if (::fstat(::fileno(s.stream), &info) != 0) return false;
  const SourceIdentity now = identity_of(info);
  if (now == s.identity) return false;
  const long position = std::ftell(s.stream);
  s.identity = now;
  s.templates = nullptr;
  // A file too large to hold goes on through the buffer it has, read as
  // an ordinary stream reads.
  if (info.st_size > kMaxLoadedBytes || !give_buffer(s, static_cast<long>(info.st_size)))
    s.size = -1;
  if (position >= 0) std::fseek(s.stream, position, SEEK_SET);
  return true;
}

int line_feeds_before(LoadedSource& s, long length) {
  if (!s.lines_indexed) {
    for (const char* p = s.buffer; p && p < s.buffer + s.size;) {
      const void* found = std::memchr(p, '\n', static_cast<size_t>(s.buffer + s.size - p));
      if (!found) break;
      const char* feed = static_cast<const char*>(found);
      s.line_feeds.push_back(feed - s.buffer);
      p = feed + 1;
    }
    s.lines_indexed = true;
  }
  return static_cast<int>(std::lower_bound(s.line_feeds.begin(), s.line_feeds.end(), length) -
                          s.line_feeds.begin());
}

}  // namespace vorn
