// The screen image file: written with repeat items and read back cell for
// cell; every validity rule of the reader.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/screen/screen.h"

namespace vorn {
namespace {

using Image = std::array<uint16_t, kImageLines * kScreenWidth>;

std::string written(const Image& cells) {
  FILE* f = std::tmpfile();
  write_screen_image(f, cells.data());
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

struct ReadBack {
  ImageStatus status;
  Image cells{};
  std::vector<int> lines;  // in the order they were put
};

ReadBack read_text(const std::string& text) {
  FILE* f = std::tmpfile();
  std::fputs(text.c_str(), f);
  std::rewind(f);
  ReadBack back;
  back.status = read_screen_image(f, [&](int line, const uint16_t* cells) {
    back.lines.push_back(line);
    for (int i = 0; i < kScreenWidth; ++i)
      back.cells[static_cast<size_t>((line - 1) * kScreenWidth + i)] = cells[i];
  });
  std::fclose(f);
  return back;
}

const std::string kHeader = "VORN Command Interpreter - Screen and Script Host V3.0e\n";

TEST(ScreenImage, EqualCellsAreOneCellAndOneRepeat) {
  Image cells;
  cells.fill(0x0720);
  EXPECT_EQ(written(cells), kHeader + "0720\t1077f\n");
}

TEST(ScreenImage, ItemsGoEightToALine) {
  Image cells;
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<uint16_t>(i < 9 ? 0x100 + i : 0x0720);
  EXPECT_EQ(written(cells), kHeader +
                                "0100\t0101\t0102\t0103\t0104\t0105\t0106\t0107\n"
                                "0108\t0720\t10776\n");
}

TEST(ScreenImage, WrittenAndReadBackCellForCell) {
  Image cells;
  uint32_t seed = 12345;
  for (uint16_t& cell : cells) {
    seed = seed * 1103515245 + 12345;
    // Runs of equal cells now and then, so repeats are written too.
    cell = (seed >> 16) % 3 == 0 ? 0x0720 : static_cast<uint16_t>(seed >> 8);
  }
  ReadBack back = read_text(written(cells));
  ASSERT_EQ(back.status, ImageStatus::kOk);
  EXPECT_EQ(back.cells, cells);
  ASSERT_EQ(back.lines.size(), static_cast<size_t>(kImageLines));
  for (int i = 0; i < kImageLines; ++i) EXPECT_EQ(back.lines[static_cast<size_t>(i)], i + 1);
}

TEST(ScreenImage, ValidityRules) {
  struct Case {
    std::string text;
    ImageStatus status;
    size_t lines_put;  // before the reader stopped
  } cases[] = {
      {kHeader + "0720\t1077f\n", ImageStatus::kOk, 24},
      {"  \n VORN and anything\n0720 1077f", ImageStatus::kOk, 24},
      {kHeader + "0720\t1077f\t0720\n", ImageStatus::kBadBody, 24},  // one cell too many
      {kHeader + "0720\t1077e\n", ImageStatus::kBadBody, 23},        // one too few
      {kHeader + "0720\t10780\n", ImageStatus::kBadBody, 24},        // a repeat too many
      {kHeader + "0720\tzz\t1077e\n", ImageStatus::kBadBody, 0},
      {kHeader + "1077f\n", ImageStatus::kBadBody, 0},               // a repeat of nothing
      {kHeader + "0720\t123456789\n", ImageStatus::kBadBody, 0},     // no 32-bit number
      {kHeader, ImageStatus::kBadBody, 0},
      {"VOR\n0720\t1077f\n", ImageStatus::kBadHeader, 0},
      {"vorn Command\n0720\t1077f\n", ImageStatus::kBadHeader, 0},
      {"", ImageStatus::kBadHeader, 0},
  };
  for (const Case& c : cases) {
    ReadBack back = read_text(c.text);
    EXPECT_EQ(back.status, c.status) << c.text;
    EXPECT_EQ(back.lines.size(), c.lines_put) << c.text;
  }
}

TEST(ScreenImage, RepeatCountTakesTheLowSixteenBits) {
  // 0x20001 repeats the cell once: one cell, one repeat, 1918 repeats.
  ReadBack back = read_text(kHeader + "0741 20001 1077e");
  EXPECT_EQ(back.status, ImageStatus::kOk);
  EXPECT_EQ(back.cells[1919], 0x0741);
}

}  // namespace
}  // namespace vorn
