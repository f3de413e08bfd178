// The screen image reader. An image it accepts is written again and read
// back: the cells must come back as they were.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/screen/screen.h"
#include "fuzz/harness.h"

namespace {

using Image = std::array<uint16_t, vorn::kImageLines * vorn::kScreenWidth>;

vorn::ImageStatus read_image(FILE* in, Image& cells) {
  return vorn::read_screen_image(in, [&](int line, const uint16_t* row) {
    // A line outside this range would write past the array; the abort makes it a finding instead.
    if (line < 1 || line > vorn::kImageLines) std::abort();
    for (int i = 0; i < vorn::kScreenWidth; ++i)
      cells[static_cast<size_t>((line - 1) * vorn::kScreenWidth + i)] = row[i];
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorn;
  fuzz::init();
  std::string text(reinterpret_cast<const char*>(data), size);
  FILE* in = fmemopen(text.data(), text.size(), "r");
  if (!in) return 0;
  Image cells{};
  ImageStatus status = read_image(in, cells);
  std::fclose(in);
  if (status != ImageStatus::kOk) return 0;

  char* written = nullptr;
  size_t length = 0;
  FILE* out = open_memstream(&written, &length);
  write_screen_image(out, cells.data());
  // open_memstream settles `written` and `length` on a flush or close, so the stream is closed
  // before either is used.
  std::fclose(out);
  FILE* again = fmemopen(written, length, "r");
  Image back{};
  if (read_image(again, back) != ImageStatus::kOk || back != cells) std::abort();
  std::fclose(again);
  std::free(written);
  return 0;
}
