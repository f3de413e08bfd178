// What the console draws on and reads from. Three back ends: the terminal,
// headless (standard input and output, nothing drawn) and a recording one
// for tests.
#pragma once

#include "engine/screen/cells.h"
#include "engine/screen/input_event.h"

namespace vorn {

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // True when the screen is drawn on a terminal the engine drives.
  virtual bool is_terminal() const = 0;
  // Brings the device up to date with the screen: cells, cursor and shape.
  // The screen's count of whole-screen scrolls is taken as shown afterwards.
  virtual void present(const CellScreen& screen) = 0;
  // True when the device must be drawn again though the screen did not
  // change (the terminal was resized or taken back).
  virtual bool needs_redraw() const = 0;
  // The next input event, waiting at most wait_ms (negative: no limit).
  virtual InputEvent next_event(int wait_ms) = 0;
  // True when a key (or the end of input) can be read without waiting;
  // mouse reports before it are taken on the way.
  virtual bool key_waiting() = 0;
  // The mouse as the last report left it.
  virtual MouseReport mouse() const = 0;
  // Mouse reports on (the locator is on) or off.
  virtual void set_mouse_reporting(bool on) = 0;
  // Hands the device to an external program, and takes it back with the
  // screen as it is now.
  virtual void suspend() = 0;
  virtual void resume(const CellScreen& screen) = 0;
  // Puts the device back as it was at start; safe in a signal handler.
  virtual void restore() = 0;
};

}  // namespace vorn
