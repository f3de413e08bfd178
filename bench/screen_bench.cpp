// The terminal's minimal update: one changed cell of a full screen drawn
// 10,000 times, and a whole changed screen drawn 1,000 times, with the bytes
// each frame writes to the terminal (here /dev/null). Goals: one changed
// cell under 32 bytes, a full frame under three bytes a cell.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "engine/screen/cells.h"
#include "engine/screen/screen_painter.h"

namespace {

using vorn::CellScreen;
using vorn::kScreenCells;

// Text in two colours, as a full screen of an application looks.
void fill_text(CellScreen& screen, int frame) {
  for (size_t i = 0; i < screen.cells.size(); ++i) {
    const uint16_t attribute = (i / 240) % 3 == 0 ? 0x1F00 : 0x0700;
    screen.cells[i] = static_cast<uint16_t>(attribute | ('A' + (i + static_cast<size_t>(frame)) % 26));
  }
  screen.x = 1;
  screen.y = vorn::kScreenHeight;
}

class Terminal {
 public:
  Terminal() : fd_(::open("/dev/null", O_WRONLY | O_CLOEXEC)) {}
  ~Terminal() { ::close(fd_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void draw(vorn::ScreenPainter& painter, const CellScreen& screen) {
    out_.clear();
    painter.paint(screen, out_);
    if (::write(fd_, out_.data(), out_.size()) < 0) return;
    bytes_ += out_.size();
  }
  size_t bytes() const { return bytes_; }

 private:
  int fd_;
  std::string out_;
  size_t bytes_ = 0;
};

void report_bytes(benchmark::State& state, const Terminal& terminal) {
  state.counters["bytes_per_frame"] =
      static_cast<double>(terminal.bytes()) / static_cast<double>(state.iterations());
}

void BM_OneChangedCell(benchmark::State& state) {
  vorn::ScreenPainter painter;
  CellScreen screen;
  screen.reset();
  fill_text(screen, 0);
  Terminal terminal;
  std::string first;
  painter.paint(screen, first);
  size_t i = 0;
  for (auto _ : state) {
    i = (i * 7919 + 13) % kScreenCells;
    screen.cells[i] ^= 1;
    terminal.draw(painter, screen);
  }
  report_bytes(state, terminal);
}
BENCHMARK(BM_OneChangedCell)->Iterations(10000);

void BM_FullChangedScreen(benchmark::State& state) {
  vorn::ScreenPainter painter;
  CellScreen screen;
  screen.reset();
  Terminal terminal;
  int frame = 0;
  for (auto _ : state) {
    fill_text(screen, ++frame);
    terminal.draw(painter, screen);
  }
  report_bytes(state, terminal);
}
BENCHMARK(BM_FullChangedScreen)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
