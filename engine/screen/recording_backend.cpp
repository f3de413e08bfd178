/*
 * Keeps the last presented screen for inspection and plays back queued input. Both next_event and
 * key_waiting take from the one queue, and each mouse event taken becomes the report mouse()
 * returns.
 */
#include "engine/screen/recording_backend.h"

namespace vorn {

uint16_t RecordingBackend::cell(int column, int line) const {
  if (column < 1 || line < 1 || column > kScreenWidth || line > kScreenHeight) return 0;
  return cells_[static_cast<size_t>((line - 1) * kScreenWidth + (column - 1))];
}

// A line outside the screen gives kScreenWidth NUL characters, not an empty string: cell returns 0
// there and the trimming stops at anything but a blank.
std::string RecordingBackend::line_text(int line) const {
  std::string text;
  for (int column = 1; column <= kScreenWidth; ++column)
    text += static_cast<char>(cell(column, line) & 0xFF);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void RecordingBackend::present(const CellScreen& screen) {
  cells_ = screen.cells;
  cursor_x_ = screen.x;
  cursor_y_ = screen.y;
  cursor_shape_ = screen.cursor_shape;
  ++presents_;
}

InputEvent RecordingBackend::next_event(int) {
  if (events_.empty()) return InputEvent::end();
  InputEvent event = events_.front();
  events_.pop_front();
  if (event.is_mouse()) mouse_ = event.mouse;
  return event;
}

// Mouse events at the front are consumed here; the first other event stays queued.
bool RecordingBackend::key_waiting() {
  while (!events_.empty() && events_.front().is_mouse()) next_event(0);
  return true;  // a key, or the end of input
}

void RecordingBackend::resume(const CellScreen& screen) {
  suspended_ = false;
  present(screen);
}

}  // namespace vorn
