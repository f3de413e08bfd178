/*
 * Input is the one working part here: next_event and key_waiting both draw on input_, while the
 * display calls do nothing.
 */
#include "engine/screen/headless_backend.h"

namespace vorn {

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

bool HeadlessBackend::is_terminal() const { return false; }
void HeadlessBackend::present(const CellScreen&) {}
bool HeadlessBackend::needs_redraw() const { return false; }
InputEvent HeadlessBackend::next_event(int wait_ms) { return input_.next(wait_ms, nullptr); }
bool HeadlessBackend::key_waiting() { return input_.waiting(); }
// Positions count from 1, so this is the top left cell.
MouseReport HeadlessBackend::mouse() const { return {0, 1, 1}; }
void HeadlessBackend::set_mouse_reporting(bool) {}
void HeadlessBackend::suspend() {}
void HeadlessBackend::resume(const CellScreen&) {}
void HeadlessBackend::restore() {}

}  // namespace vorn
