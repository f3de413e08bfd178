// Screen image files: the identification line, then the cells of lines 1 to
// 24 as four hexadecimal digits each, runs of equal cells as repeat items.
#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/frame/limits.h"
#include "engine/screen/screen.h"

namespace vorn {

namespace {

constexpr int kItemsPerLine = 8;
constexpr uint32_t kRepeatItem = 0x10000;  // a repeat's value: this plus the count
constexpr size_t kHeaderChars = 5;         // of the identification line, checked on reading
constexpr size_t kMaxHexDigits = 8;

// Items are counted over the whole image, so the line breaks in the file fall after every eighth
// item and have nothing to do with screen lines.
class ItemWriter {
 public:
  explicit ItemWriter(FILE* out) : out_(out) {}
  void item(uint32_t value, bool separator = true) {
    // A cell is written as four digits and a repeat as five, the leading 1 standing for
    // kRepeatItem: 0x10004 becomes "10004".
    std::fprintf(out_, value >= kRepeatItem ? "1%4.4x" : "%4.4x",
                 static_cast<unsigned>(value & 0xFFFF));
    if (!separator) return;
    std::fputc(++items_ % kItemsPerLine == 0 ? '\n' : '\t', out_);
  }

 private:
  FILE* out_;
  int items_ = 0;
};

// The next white-space separated word; false at the end of the file.
bool next_token(FILE* in, std::string& token) {
  token.clear();
  int c;
  while ((c = std::fgetc(in)) != EOF && std::isspace(c)) {
  }
  while (c != EOF && !std::isspace(c)) {
    // One character beyond the limit is kept, so parse_hex can see that the word is too long; the
    // rest is read but not stored.
    if (token.size() <= kMaxHexDigits) token += static_cast<char>(c);
    c = std::fgetc(in);
  }
  return !token.empty();
}

bool parse_hex(const std::string& token, uint32_t& value) {
  // Eight digits at most fill 32 bits, so the value cannot overflow.
  if (token.empty() || token.size() > kMaxHexDigits) return false;
  value = 0;
  for (char c : token) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    value = value * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
  }
  return true;
}

// Reads to the end of the line even after a mismatch; on success the stream stands at the first
// item.
bool header_ok(FILE* in) {
  int c;
  while ((c = std::fgetc(in)) != EOF && std::isspace(c)) {
  }
  std::string head;
  while (c != EOF && c != '\n') {
    if (head.size() < kHeaderChars) head += static_cast<char>(c);
    c = std::fgetc(in);
  }
  return head.size() == kHeaderChars && std::strncmp(head.c_str(), kIdentLine, kHeaderChars) == 0;
}

}  // namespace

// A repeat counts the cells after the first of a run, and runs go on across screen lines. An image
// of 1920 cells all 0x0720 is written as "0720" and "1077f", 0x77f being 1919.
void write_screen_image(FILE* out, const uint16_t* cells) {
  std::fprintf(out, "%s\n", kIdentLine);
  ItemWriter writer(out);
  uint32_t repeats = 0;
  for (int i = 0; i < kImageLines * kScreenWidth; ++i) {
    if (i > 0 && cells[i] == cells[i - 1]) {
      ++repeats;
      continue;
    }
    // The pending repeat must go out before the new cell, because the reader applies it to the
    // cell read last.
    if (repeats > 0) writer.item(kRepeatItem + repeats);
    repeats = 0;
    writer.item(cells[i]);
  }
  if (repeats > 0) writer.item(kRepeatItem + repeats, false);
  std::fputc('\n', out);
}

// Lines are handed on before the whole file is checked, so put_line may have been called when the
// result is kBadBody. The cells passed lie in one reused array, valid until the next line
// overwrites them.
ImageStatus read_screen_image(FILE* in,
                              const std::function<void(int line, const uint16_t* cells)>& put_line) {
  if (!header_ok(in)) return ImageStatus::kBadHeader;
  std::array<uint16_t, kScreenWidth> line{};
  int filled_lines = 0, column = 0;
  bool have_cell = false;
  uint16_t previous = 0;
  // A cell beyond the last line makes the file bad.
  auto place = [&](uint16_t cell) {
    if (filled_lines == kImageLines) return false;
    line[static_cast<size_t>(column++)] = cell;
    if (column == kScreenWidth) {
      put_line(++filled_lines, line.data());
      column = 0;
    }
    return true;
  };
  std::string token;
  while (next_token(in, token)) {
    uint32_t value = 0;
    if (!parse_hex(token, value)) return ImageStatus::kBadBody;
    if (value < kRepeatItem) {
      previous = static_cast<uint16_t>(value);
      have_cell = true;
      if (!place(previous)) return ImageStatus::kBadBody;
      continue;
    }
    if (!have_cell) return ImageStatus::kBadBody;  // a repeat of nothing
    // A count of 0 places nothing; one running past the last line fails at the first cell too
    // many.
    for (uint32_t n = value & 0xFFFF; n > 0; --n)
      if (!place(previous)) return ImageStatus::kBadBody;
  }
  return filled_lines == kImageLines && column == 0 ? ImageStatus::kOk : ImageStatus::kBadBody;
}

}  // namespace vorn
