// Read-only reports: the status listing, the callpoint listing and the
// file command (lines of a file, a program on the search path, statistics
// of a file with its checksum).
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/frame/stack.h"
#include "engine/expr/eval.h"
#include "engine/external/process.h"
#include "engine/frame/errors.h"
#include "engine/frame/workfiles.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/screen/console.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

// The line range of the file forms without one.
constexpr int32_t kFirstLine = 1;
// The forms without a range stop after this line, so a longer file is listed only up to here.
constexpr int32_t kLastLine = 999999;
// A line of this many bytes, with its line feed, makes a file unformatted.
constexpr uint32_t kUnformattedLine = 100;

int fail(const char* message) { return report_error(message, nullptr, current_line()); }

// Limits values that are printed with %d: 3221225472 comes out as 2147483647 instead of a negative
// number.
int32_t clamp_to_int32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Opens a regular file. Directories and devices count as not found: they
// have no lines or size to report, and some would never end.
FILE* open_file(const char* name, const char* mode) {
  FILE* f = std::fopen(name, mode);
  if (!f) return nullptr;
  struct stat st;
  // The test is made on the open stream, not on the name, so it concerns the very file that will
  // be read. On success the caller has to close the stream.
  if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

// Filled by gather_stats in one pass and judged by file_type. Line feeds count in size and lines
// but not in ascii.
struct FileStats {
  uint32_t size = 0;
  uint32_t lines = 0;
  uint32_t ascii = 0;
  uint32_t longest = 0;  // the longest line with its line feed
  uint16_t checksum = 0;
  bool binary = false;
};

// The bytes the ascii count takes in: printable ASCII, tab, carriage
// return, form feed, and the characters of the upper half (line feeds and
// the bytes 0 and 255 never).
bool is_character_byte(unsigned char b) {
  return (b >= 32 && b <= 126) || b == '\t' || b == '\r' || b == '\f' || (b >= 128 && b < 255);
}

void gather_stats(FILE* f, FileStats& s) {
  // Lives outside the read loop so that a line crossing from one buffer to the next is measured
  // whole. A last line without a line feed enters neither lines nor longest.
  uint32_t line_length = 0;
  std::array<unsigned char, 8192> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
    for (size_t k = 0; k < n; ++k) {
      const unsigned char b = buffer[k];
      // Size is still the offset of this byte here, so it must be raised afterwards. The low 16
      // bits of the offset are combined with the byte and summed modulo 65536: "AB" gives 65 + 67
      // = 132.
      s.checksum = static_cast<uint16_t>(s.checksum + ((s.size & 0xFFFFu) ^ b));
      ++s.size;
      ++line_length;
      if (b == '\n') {
        ++s.lines;
        if (line_length > s.longest) s.longest = line_length;
        line_length = 0;
      } else if (b == 0 || b == 255) {
        s.binary = true;
      } else if (is_character_byte(b)) {
        ++s.ascii;
      }
    }
  }
  // The length is mixed in last: for the two bytes "AB", 132 + 65533 wraps to 129, printed as
  // X0081. An empty file gives Xffff, which tells it from the X0000 of a missing one.
  s.checksum = static_cast<uint16_t>(s.checksum + ((s.size & 0xFFFFu) ^ 0xFFFFu));
}

const char* file_type(const FileStats& s) {
  // Fewer than half the bytes being characters also makes a file binary, so one holding nothing
  // but line feeds is binary, while an empty file passes and ends as text. The cast keeps the
  // doubling from overflowing.
  if (s.binary || static_cast<uint64_t>(s.ascii) * 2 < s.size) return "binary";
  // The line feed is included, so a line of 99 characters is enough.
  if (s.longest >= kUnformattedLine) return "unformatted";
  return "text";
}

// Stands in for the statistics when the file cannot be opened or read. Its labels have one more
// blank before the tab than those of file_statistics.
void write_null_block(FILE* out, const char* name) {
  const char c = g_options.path_sep;
  std::fprintf(out, "file%cname     \t%s\n", c, name);
  std::fprintf(out, "file%ctype     \tnull\n", c);
  std::fprintf(out, "file%csize     \t0\n", c);
  std::fprintf(out, "file%clines    \t0\n", c);
  std::fprintf(out, "file%cascii    \t0\n", c);
  std::fprintf(out, "file%cmaxline  \t0\n", c);
  std::fprintf(out, "file%ccksum    \tX0000\n", c);
}

int file_statistics(const char* name) {
  FILE* out = current_output();
  FILE* f = open_file(name, "rb");
  FileStats s;
  if (f) {
    gather_stats(f, s);
    // The error flag belongs to the stream and has to be read before the stream is closed.
    const bool unreadable = std::ferror(f) != 0;
    std::fclose(f);
    // From here the pointer is only a flag: null sends a file that failed while being read to the
    // same block as one that was not found.
    if (unreadable) f = nullptr;
  }
  if (!f) {
    write_null_block(out, name);
    return 0;
  }
  // The line feed is taken off again: "hello" with its line feed has longest 6 and maxline 5.
  // Without any line feed the whole file is one line.
  const uint32_t maxline = s.lines > 0 ? s.longest - 1 : s.size;
  const char c = g_options.path_sep;
  std::fprintf(out, "file%cname    \t%s\n", c, name);
  std::fprintf(out, "file%ctype    \t%s\n", c, file_type(s));
  std::fprintf(out, "file%csize    \t%d\n", c, static_cast<int32_t>(s.size));
  std::fprintf(out, "file%clines   \t%d\n", c, static_cast<int32_t>(s.lines));
  std::fprintf(out, "file%cascii   \t%d\n", c, static_cast<int32_t>(s.ascii));
  std::fprintf(out, "file%cmaxline \t%d\n", c, static_cast<int32_t>(maxline));
  std::fprintf(out, "file%ccksum   \tX%4.4x\n", c, static_cast<unsigned>(s.checksum));
  return 0;
}

int which_program(const char* name) {
  const std::string path = find_program(name);
  // A program that is not found is no error: the text (null) is printed and the status stays 0.
  std::fprintf(current_output(), "%s\n", path.empty() ? "(null)" : path.c_str());
  return 0;
}

// Words at tok[at], tok[at+1], tok[at+2]: "N to M".
int copy_range(const char* name, char** tok, int at) {
  const int32_t first = atol32(tok[at]);
  const int32_t last = atol32(tok[at + 2]);
  // Both numbers have to be at least 1, but their order is not tested: 5 to 3 copies nothing and
  // still gives status 0.
  if (first < 1 || last < 1 || !word_equal(tok[at + 1], "to"))
    return fail("Invalid line specification");
  return copy_file_lines(name, first, last);
}

}  // namespace

int copy_file_lines(const char* name, int32_t first, int32_t last) {
  FILE* f = open_file(name, "r");
  if (!f) return report_error("File '%s' not found", name, current_line());
  FILE* out = current_output();
  int32_t line = 1;
  int c;
  // The line number is tested before the read, so copying ends right after the line feed of the
  // last wanted line.
  while (line <= last && (c = std::fgetc(f)) != EOF) {
    // Read as a text file: a carriage return before a line feed is dropped.
    if (c == '\r') {
      const int next = std::fgetc(f);
      // One byte is looked at and put back, so a line feed is handled by the next turn of the loop
      // and still counts its line. A carriage return on its own is copied.
      if (next != EOF) std::ungetc(next, f);
      if (next == '\n') continue;
    }
    if (line >= first) std::fputc(c, out);
    // Counted after the byte is written, so a line feed belongs to the line that it ends.
    if (c == '\n') ++line;
  }
  std::fclose(f);
  return 0;
}

int cmd_file(int count, char** tok) {
  if (count < 3) return fail("Wrong argument count");
  const char* word = tok[2];
  if (option_match(word, "-list")) {
    // Seven words are the option, the name and "N to M"; the form without an option has one word
    // fewer.
    if (count == 4) return copy_file_lines(tok[3], kFirstLine, kLastLine);
    if (count == 7) return copy_range(tok[3], tok, 4);
    return fail("Wrong argument count");
  }
  if (option_match(word, "-which")) return which_program(tok[3]);
  if (option_match(word, "-status")) return file_statistics(tok[3]);
  // Any other word with a leading dash is refused here, so a file with such a name can be listed
  // only through -list.
  if (word[0] == '-') return fail("Unknown command option");
  if (count == 3) return copy_file_lines(word, kFirstLine, kLastLine);
  if (count == 6) return copy_range(word, tok, 3);
  return fail("Wrong argument count");
}

int list_callpoints() {
  FILE* out = current_output();
  if (!out) return 0;
  for (const Callpoint& cp : callpoint_table()) {
    // The first entry without a name ends the listing, so entries after a gap would not be shown.
    if (cp.name.empty()) break;
    std::fprintf(out, "%-10s\t( %s : %d )\n", cp.name.c_str(), cp.file.c_str(),
                 static_cast<int>(cp.line));
  }
  return 0;
}

int status_listing() {
  FILE* out = current_output();
  if (!out) return 0;
  const char c = g_options.path_sep;
  const char* file = g_ctx.source_name.empty() ? "console" : g_ctx.source_name.c_str();
  const uint64_t stack = free_stack_bytes();
  std::fprintf(out, "program%cclass\t%s\n", c, "MSDOS");
  std::fprintf(out, "program%cname\t%s\n", c, "vorn");
  std::fprintf(out, "program%cvers\t%s\n", c, kVersionText);
  std::fprintf(out, "levels%ccall\t%d\n", c, static_cast<int>(g_ctx.call_level));
  std::fprintf(out, "levels%cfopens\t%d\n", c, tracked_count());
  std::fprintf(out, "levels%cloop\t%d\n", c, static_cast<int>(g_ctx.loop_flag));
  std::fprintf(out, "levels%cprogram\t%d\n", c, g_instance);
  std::fprintf(out, "levels%csource\t%d\n", c, static_cast<int>(g_ctx.source_level));
  std::fprintf(out, "memory%cfarfree\t%d\n", c, clamp_to_int32(memory_free_far()));
  std::fprintf(out, "memory%cfree\t%u\n", c,
               static_cast<unsigned>(stack > UINT32_MAX ? UINT32_MAX : stack));
  // Whole units of 1024 bytes are followed by three literal zeros: a budget of 655360 bytes is
  // shown as 640000.
  std::fprintf(out, "memory%ctotal\t%d000\n", c, clamp_to_int32(memory_budget() / 1024));
  // Only the low 16 bits are shown, so a count of 70000 appears as 4464.
  std::fprintf(out, "memory%cused\t%u\n", c, static_cast<unsigned>(memory_used_count() & 0xFFFFu));
  std::fprintf(out, "source%cfile\t%s\n", c, file);
  std::fprintf(out, "source%cline\t%u\n", c, static_cast<unsigned>(current_line()));
  std::fprintf(out, "source%coffset\t%d\n", c, source_tell());
  return 0;
}

}  // namespace vorn
