// Source streams: characters with carriage returns removed, one-character
// push-back, blank-separated words, positions relative to the script, the
// line number of the statement just read, and the tracked-file stack.
#include "engine/frame/words.h"
#include "engine/input/source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/frame/execution_context.h"
#include "engine/frame/file_changes.h"
#include "engine/input/loaded_source.h"
#include "engine/frame/errors.h"
#include "engine/frame/workfiles.h"
#include "engine/frame/paths.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/input/statement.h"
#include "engine/screen/console.h"
#include "engine/screen/line_editor.h"

namespace vorn {

ConsoleReader g_console_reader;
int32_t g_bound_offset = 0;

namespace {

// ---------------------------------------------------------------------------
// Console reader.

// The line the line editor delivered last, with its line feed, and the read
// position in it. The string keeps its capacity between lines.
std::string g_editor_line;
size_t g_editor_pos = 0;
// Set when the line editor reported the end of input; like a stream's
// end-of-file indicator it stays set, so every later read gives -1.
bool g_editor_at_end = false;

bool stdin_is_terminal() {
  static const bool terminal = ::isatty(STDIN_FILENO) == 1;
  return terminal;
}

// Characters come from the line editor only at the prompt of a terminal;
// with the history off it edits the line without one, since the raw
// terminal echoes nothing itself.
bool reads_line_editor(FILE* stream) {
  return stream == stdin && g_console_reader.prompt_mode && stdin_is_terminal();
}

// The line editor delivers a finished line with its line feed; a line cut
// off by the end of input has none, so the statement on it is not run.
int line_editor_char() {
  while (g_editor_pos >= g_editor_line.size()) {
    g_editor_pos = 0;
    if (g_editor_at_end || !console_read_line(g_editor_line, g_console_reader.history)) {
      g_editor_line.clear();
      g_editor_at_end = true;
      return -1;
    }
  }
  return static_cast<unsigned char>(g_editor_line[g_editor_pos++]);
}

// ---------------------------------------------------------------------------
// Positions.

// The current source stream is this executable, holding a bound script.
bool source_is_executable() {
  return g_bound_offset != 0 && word_equal(g_ctx.source_name.c_str(), g_paths.program.c_str());
}

long position_offset() { return source_is_executable() ? g_bound_offset : 0; }

// Counts the line feeds among the first `length` bytes from the stream's
// position; `last` receives the last byte counted (0 when none).
int count_line_feeds(FILE* stream, long length, int& last) {
  std::array<char, 4096> chunk;
  int lines = 0;
  last = 0;
  while (length > 0) {
    size_t want = length < static_cast<long>(chunk.size()) ? static_cast<size_t>(length)
                                                            : chunk.size();
    size_t got = std::fread(chunk.data(), 1, want, stream);
    if (got == 0) break;
    for (size_t i = 0; i < got; ++i)
      if (chunk[i] == '\n') ++lines;
    last = static_cast<unsigned char>(chunk[got - 1]);
    length -= static_cast<long>(got);
  }
  return lines;
}

// ---------------------------------------------------------------------------
// Tracked files: a stack of stream slots.

std::array<FILE*, kTrackedSlots> g_tracked{};
int g_tracked_count = 0;

constexpr int kMaxTrackedOpen = 10;  // "max open files": at most 8 at once

// The file name as the redirection wrote it: one pair of enclosing quotes
// removed, '\' as the path separator turned into '/', value quotes and blanks
// removed.
std::string tracked_file_name(const char* name) {
  std::string text = name ? name : "";
  strip_quotes(text.data());
  text.resize(std::strlen(text.c_str()));
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\') c = '/';
    if (c == kValueQuote || c == ' ') continue;
    out += c;
  }
  return out;
}

// Work files in the work directory are opened without following a planted
// symbolic link; every other name is opened as usual.
FILE* open_named_file(const std::string& path, const char* mode) {
  const std::string& dir = g_paths.work_dir;
  bool work_file = !dir.empty() && path.size() > dir.size() + 2 &&
                   path.compare(0, dir.size(), dir) == 0 &&
                   path.compare(dir.size(), 2, "WK") == 0 &&
                   path.find('/', dir.size()) == std::string::npos;
  if (work_file) return open_work_file(path, mode);
  return std::fopen(path.c_str(), mode);
}

// The next byte as getc gives it, except that at the end of a file held
// whole the end is reported without reading again: the bytes stay where
// they are.
int raw_char(FILE* stream) {
#ifdef __GLIBC__
  if (stream->_IO_read_ptr < stream->_IO_read_end)
    return static_cast<unsigned char>(*stream->_IO_read_ptr++);
  if (const LoadedSource* source = loaded_source(stream); source && source->whole()) {
    stream->_flags |= _IO_EOF_SEEN;
    return EOF;
  }
#endif
  return getc_unlocked(stream);
}

// ungetc, as a pointer move when the byte before the pointer is that byte.
void raw_unget(int c, FILE* stream) {
#ifdef __GLIBC__
  if (stream->_IO_read_ptr > stream->_IO_read_base &&
      static_cast<unsigned char>(stream->_IO_read_ptr[-1]) == c) {
    --stream->_IO_read_ptr;
    stream->_flags &= ~_IO_EOF_SEEN;
    return;
  }
#endif
  std::ungetc(c, stream);
}

}  // namespace

// ---------------------------------------------------------------------------
// Characters and words.

int next_char_slow(FILE* stream) {
  if (!stream) return -1;
  if (reads_line_editor(stream)) return line_editor_char();
  if (feof_unlocked(stream)) return -1;
  int c = raw_char(stream);
  while (c == '\r') c = raw_char(stream);
  return c == EOF ? -1 : c;
}

void push_back_char_slow(int ch, FILE* stream) {
  if (!stream) return;
  if (reads_line_editor(stream)) {
    if (g_editor_pos > 0) --g_editor_pos;
    return;
  }
  if (ch >= 0) std::ungetc(ch, stream);
}

int next_word(FILE* stream, char* buffer) {
  buffer[0] = 0;
  if (!stream || feof_unlocked(stream)) return -1;
  // A carriage return counts as a blank: Linux streams keep the CR of a
  // CR LF line end, which the word must not take in.
  auto is_separator = [](int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  int line_ends = 0;
  int c = raw_char(stream);
  while (is_separator(c)) {
    if (c == '\n') ++line_ends;
    c = raw_char(stream);
  }
  if (c == EOF) return -1;
  int length = 0;
  const bool fold = g_options.case_folding;
  while (c != EOF && !is_separator(c)) {
    if (length == kMaxWordChars) break;
    buffer[length++] = static_cast<char>(fold ? std::tolower(c) : c);
    c = raw_char(stream);
  }
  buffer[length] = 0;
  if (c == EOF) return -1;
  raw_unget(c, stream);
  return feof_unlocked(stream) ? -1 : line_ends;
}

// ---------------------------------------------------------------------------
// Positions.

int32_t source_tell() {
  FILE* s = g_ctx.source;
  if (!s) return 0;
  long p = -1;
#ifdef __GLIBC__
  if (const LoadedSource* source = loaded_source(s); source && source->whole())
    p = s->_IO_read_ptr - source->buffer;
#endif
  if (p < 0) p = std::ftell(s);
  if (p < 0) return 0;
  return static_cast<int32_t>(p - position_offset());
}

namespace {

// A loop seeks back to its body on every pass, almost always into the bytes
// the stream has already buffered: there only the read pointer moves, and
// no system call is made. Outside the buffer (or with pushed-back bytes in
// glibc's backup area) the ordinary seek runs.
bool seek_within_buffer(FILE* s, long target) {
#ifdef __GLIBC__
  constexpr int kInBackup = 0x100;  // glibc's _IO_IN_BACKUP
  if (!s->_IO_read_base || (s->_flags & kInBackup)) return false;
  long here = std::ftell(s);
  if (here < 0) return false;
  long buffer_start = here - (s->_IO_read_ptr - s->_IO_read_base);
  long buffer_end = here + (s->_IO_read_end - s->_IO_read_ptr);
  if (target < buffer_start || target >= buffer_end) return false;
  s->_IO_read_ptr = s->_IO_read_base + (target - buffer_start);
  std::clearerr(s);
  return true;
#else
  (void)s;
  (void)target;
  return false;
#endif
}

// A seek in a file held whole: the read pointer moves. After the file
// changed it is read again first, and a buffer that others moved is filled
// with the whole file again.
bool seek_loaded(FILE* s, long target) {
#ifdef __GLIBC__
  LoadedSource* source = loaded_source(s);
  if (!source) return false;
  refresh_if_changed(*source);
  if (!source->whole() && !reload_whole(*source)) return false;
  if (target > source->size) return false;
  s->_IO_read_ptr = source->buffer + target;
  s->_flags &= ~(_IO_EOF_SEEN | _IO_ERR_SEEN);
  return true;
#else
  (void)s;
  (void)target;
  return false;
#endif
}

}  // namespace

void source_seek(int32_t position) {
  FILE* s = g_ctx.source;
  if (!s || s == stdin) return;
  long absolute = static_cast<long>(position) + position_offset();
  if (absolute >= 0 && seek_loaded(s, absolute)) return;
  if (absolute >= 0 && (seek_within_buffer(s, absolute) || std::fseek(s, absolute, SEEK_SET) == 0))
    return;
  console_prepare();
  goto_bottom_line();
  console::insline();
  close_source();
  recovery_jump();
}

int current_line() {
  FILE* s = g_ctx.source;
  if (!s || s == stdin || g_errors.reported || g_errors.quiet) return 0;
  int32_t here = source_tell();
  if (LoadedSource* source = loaded_source(s); source && source->whole()) {
    const long start = position_offset();
    const long end = std::min(start + std::max<long>(here, 0), source->size);
    int lines = line_feeds_before(*source, end) - line_feeds_before(*source, start);
    if (end > start && source->buffer[end - 1] == ';') ++lines;
    return lines;
  }
  source_seek(0);
  int last = 0;
  int lines = count_line_feeds(s, here, last);
  source_seek(here);
  // A statement that ended at ';' has not passed its own line end yet.
  if (last == ';') ++lines;
  return lines;
}

// ---------------------------------------------------------------------------
// Tracked files.

namespace {
FILE* record_tracked(FILE* stream);
}  // namespace

FILE* open_tracked(const char* name, const char* mode) {
  std::string path = tracked_file_name(name);
  check_limit(g_tracked_count + 1, kMaxTrackedOpen, "max open files");
  if (mode[0] != 'r' || std::strchr(mode, '+')) note_file_changes();
  return record_tracked(open_named_file(path, mode));
}

FILE* track_stream(FILE* stream) {
  if (!stream) return nullptr;
  // The constraint ends the statement: the stream is not left open.
  if (g_tracked_count + 2 >= kMaxTrackedOpen) std::fclose(stream);
  check_limit(g_tracked_count + 1, kMaxTrackedOpen, "max open files");
  return record_tracked(stream);
}

namespace {
FILE* record_tracked(FILE* stream) {
  if (!stream) return nullptr;
  FILE*& slot = g_tracked[static_cast<size_t>(g_tracked_count)];
  if (slot) {
    // The slot still holds a stream closed out of order: the new one cannot
    // be recorded, so it is not kept open either.
    std::fclose(stream);
    return nullptr;
  }
  slot = stream;
  ++g_tracked_count;
  return stream;
}
}  // namespace

int close_tracked(FILE* stream) {
  if (!stream || g_tracked_count == 0) return -1;
  --g_tracked_count;
  FILE*& slot = g_tracked[static_cast<size_t>(g_tracked_count)];
  if (slot != stream) return -1;
  std::fclose(stream);
  slot = nullptr;
  return 0;
}

void close_tracked_from(int slot) {
  if (slot < 0) slot = 0;
  if (slot > kTrackedSlots - 1) slot = kTrackedSlots - 1;
  for (int i = slot; i < kTrackedSlots; ++i) {
    FILE*& entry = g_tracked[static_cast<size_t>(i)];
    if (entry) std::fclose(entry);
    entry = nullptr;
  }
  g_tracked_count = slot;
}

int tracked_count() { return g_tracked_count; }

void skip_rest_of_line() {
  for (;;) {
    int c = next_char(g_ctx.source);
    if (c == -1 || c == '\n') return;
  }
}

void close_source() {
  if (g_ctx.source && g_ctx.source != stdin) close_loaded_source(g_ctx.source);
  g_ctx.source = nullptr;
}

FILE* open_for_reading(const std::string& path) {
  if (path.empty()) return nullptr;
  FILE* stream = std::fopen(path.c_str(), "r");
  if (!stream) return nullptr;
  struct stat info {};
  if (fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode)) {
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

FILE* open_source_file(const std::string& path) {
  FILE* stream = open_for_reading(path);
  if (stream) hold_whole(stream);
  return stream;
}

bool open_source_stream(const std::string& path) {
  FILE* stream = open_source_file(path);
  if (!stream) return false;
  g_ctx.source = stream;
  g_ctx.source_name = path;
  return true;
}

}  // namespace vorn
