// Filling a view with numbered members: from the lines of a stream or a
// file, and from the pieces of a text.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/workfiles.h"
#include "engine/vars/store.h"
#include "engine/vars/views.h"

namespace vorn {

namespace {


int fail(const char* format, const char* argument = nullptr) {
  store_error(format, argument);
  return -1;
}

// The view name with one prefix and then one separator removed.
std::string view_path_of(const char* view) {
  const char* p = view;
  if (*p == g_options.var_prefix) ++p;
  if (*p == g_options.path_sep) ++p;
  return p;
}

bool at_end(FILE* stream) {
  int c = std::fgetc(stream);
  if (c == EOF) return true;
  std::ungetc(c, stream);
  return false;
}

bool is_stop(int c) { return c == EOF || c == kSectionMark; }

// Skips `lines` lines; false when the stream ended first.
bool skip_lines(FILE* stream, int32_t lines) {
  for (int32_t skipped = 0; skipped < lines;) {
    int c = std::fgetc(stream);
    if (is_stop(c)) return false;
    if (c == '\n') ++skipped;
  }
  return true;
}

// The next character; in a text file a carriage return before a line feed
// is dropped, as reading a text file drops it.
int next_line_char(FILE* stream, bool text_file) {
  int c = std::fgetc(stream);
  if (c != '\r' || !text_file) return c;
  int after = std::fgetc(stream);
  if (after == '\n') return after;
  if (after != EOF) std::ungetc(after, stream);
  return c;
}

// Reads one piece of a line: up to 100 characters, without the line feed
// that ends it. `ended` is set at the end of the stream or a byte 255.
std::string read_piece(FILE* stream, bool text_file, bool& ended) {
  std::string text;
  while (text.size() < static_cast<size_t>(kMaxValueChars)) {
    int c = next_line_char(stream, text_file);
    if (is_stop(c)) {
      ended = true;
      return text;
    }
    if (c == '\n') return text;
    text += static_cast<char>(c);
  }
  // A line of exactly 100 characters is one piece: take its line end too.
  const long mark = std::ftell(stream);
  int c = next_line_char(stream, text_file);
  if (is_stop(c)) ended = true;
  else if (c != '\n' && (mark < 0 || std::fseek(stream, mark, SEEK_SET) != 0))
    std::ungetc(c, stream);
  return text;
}

// ---- pieces of a text ----------------------------------------------------

enum class SplitMode { word, punct, chars, byte, hex, octal, binary, separator, unknown };

SplitMode split_mode(const std::string& mode) {
  if (mode == "word") return SplitMode::word;
  if (mode.compare(0, 5, "punct") == 0) return SplitMode::punct;
  if (mode == "char") return SplitMode::chars;
  if (mode == "byte") return SplitMode::byte;
  if (mode == "hex") return SplitMode::hex;
  if (mode == "octal") return SplitMode::octal;
  if (mode == "binary") return SplitMode::binary;
  if (mode.size() == 1) return SplitMode::separator;
  return SplitMode::unknown;
}

// The mode without one pair of enclosing quotes.
std::string unquoted_mode(const char* mode) {
  std::string m = mode;
  if (!m.empty() && (m[0] == '\'' || m[0] == '"')) {
    char quote = m[0];
    m.erase(0, 1);
    if (!m.empty() && m.back() == quote) m.pop_back();
  }
  return m;
}

bool is_word_blank(char c) { return c == ' ' || c == '\t' || c == '\f'; }
bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::string code_text(unsigned char c, SplitMode mode) {
  char out[16];
  if (mode == SplitMode::chars) return std::string(1, static_cast<char>(c));
  if (mode == SplitMode::byte) std::snprintf(out, sizeof out, "%d", c);
  else if (mode == SplitMode::hex) std::snprintf(out, sizeof out, "%x", c);
  else if (mode == SplitMode::octal) std::snprintf(out, sizeof out, "%o", c);
  else {
    for (int bit = 0; bit < 8; ++bit) out[bit] = (c & (0x80 >> bit)) ? '1' : '0';
    out[8] = 0;
  }
  return out;
}

// Takes the next piece at `pos`; false when only skipped characters are
// left (the text yields no further piece).
bool next_piece(const char* text, size_t& pos, SplitMode mode, char separator,
                std::string& piece) {
  piece.clear();
  switch (mode) {
    case SplitMode::word:
      while (is_word_blank(text[pos])) ++pos;
      if (!text[pos] || text[pos] == '\n') return false;
      while (text[pos] && text[pos] != ' ' && text[pos] != '\t' && text[pos] != '\n')
        piece += text[pos++];
      return true;
    case SplitMode::punct:
      while (text[pos] && !is_alnum(text[pos])) ++pos;
      if (!text[pos]) return false;
      while (is_alnum(text[pos])) piece += text[pos++];
      return true;
    case SplitMode::separator:
      while (text[pos] == separator) ++pos;
      if (!text[pos] || text[pos] == '\n') return false;
      while (text[pos] && text[pos] != separator && text[pos] != '\n') piece += text[pos++];
      return true;
    default:
      piece = code_text(static_cast<unsigned char>(text[pos++]), mode);
      return true;
  }
}

int fill_from_lines(const char* view, FILE* stream, int first, int last, bool text_file) {
  if (store_low_memory()) return fail("Memory limit exceeded");
  if (!stream || at_end(stream)) return 0;
  const std::string path = view_path_of(view);
  if (path_is_sys(path.c_str())) return fail("Improper use of 'sys' reserved view");
  var_delete(path.c_str());
  if (var_store(path.c_str(), kViewValue) != 0) return -1;
  VarNode* node = var_find(path.c_str());
  if (!node) return -1;
  VarNode* head = is_view(node) ? node->members : node_make_view(node);
  store_clear_count();
  // The count of lines includes the skipped ones, so `last` is a line number.
  int32_t counted = first > 1 ? first - 1 : 0;
  bool ended = !skip_lines(stream, counted);
  for (int number = 1; store_message_count() == 0 && !ended && counted < last; ++number) {
    std::string line = read_piece(stream, text_file, ended);
    if (ended && line.empty()) break;
    VarNode* member = node_new(std::to_string(number).c_str());
    member_append(head, member);
    node_set_value(member, line.c_str());
    ++counted;
  }
  path_cache_clear();
  return store_message_count() == 0 ? 0 : -1;
}

}  // namespace

int lines_to_view(const char* view, FILE* stream, int first, int last) {
  return fill_from_lines(view, stream, first, last, false);
}

int file_to_view(const char* view, const char* file_name, int first, int last) {
  if (store_low_memory()) return fail("Memory limit exceeded");
  if (path_is_sys(view_path_of(view).c_str())) return fail("Improper use of 'sys' reserved view");
  std::string name = file_name;
  if (!name.empty() && (name[0] == '\'' || name[0] == '"')) {
    name.erase(0, 1);
    if (!name.empty() && (name.back() == '\'' || name.back() == '"')) name.pop_back();
  }
  store_clear_count();
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return fail("File '%s' not found", name.c_str());
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(name.c_str(), "r"), std::fclose);
  if (!file) return fail("File '%s' not found", name.c_str());
  fill_from_lines(view, file.get(), first, last, true);
  file.reset();
  path_cache_clear();
  return store_message_count() == 0 ? 0 : -1;
}

int split_to_view(const char* view, const char* text, const char* mode_text) {
  if (store_low_memory()) return fail("Memory limit exceeded");
  const std::string mode_word = unquoted_mode(mode_text);
  const SplitMode mode = split_mode(mode_word);
  // The mode is checked before anything changes.
  if (mode == SplitMode::unknown) return fail("Syntax error in 'list' qualifier");
  if (path_is_sys(view_path_of(view).c_str())) return fail("Improper use of 'sys' reserved view");
  const char separator = mode == SplitMode::separator ? mode_word[0] : 0;
  var_delete(view);
  if (var_store(view, kViewValue) != 0) return -1;
  store_clear_count();
  std::string piece;
  size_t pos = 0;
  for (int number = 1; store_message_count() == 0; ++number) {
    if (!text[pos] || text[pos] == '\n') break;
    if (!next_piece(text, pos, mode, separator, piece)) break;
    std::string member = std::string(view) + g_options.path_sep + std::to_string(number);
    if (var_store(member.c_str(), piece.c_str()) != 0) return -1;
  }
  if (!var_find(view)) return -1;
  return store_message_count() == 0 ? 0 : -1;
}

}  // namespace vorn
