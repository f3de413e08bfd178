// One event of console input: a key in PC codes, or a mouse report.
#pragma once

namespace vorn {

// The mouse as a report leaves it: the buttons held and the cell under the
// pointer (1-based screen column and line).
struct MouseReport {
  int buttons = 0;  // mouse_button bits
  int column = 1;
  int line = 1;
};

struct InputEvent {
  enum class Kind { kNone, kEnd, kKey, kMouse };

  Kind kind = Kind::kNone;  // kNone: nothing arrived in the time allowed
  int code = 0;             // kKey: the character code, key::kExtended for an extended key
  int scan = 0;             // kKey with key::kExtended: the scan code
  MouseReport mouse;        // kMouse

  static InputEvent none() { return {}; }
  static InputEvent end() { return {Kind::kEnd, 0, 0, {}}; }
  static InputEvent key(int code) { return {Kind::kKey, code, 0, {}}; }
  static InputEvent extended(int scan) { return {Kind::kKey, 0, scan, {}}; }
  static InputEvent mouse_report(MouseReport report) { return {Kind::kMouse, 0, 0, report}; }

  bool is_key() const { return kind == Kind::kKey; }
  bool is_mouse() const { return kind == Kind::kMouse; }
};

}  // namespace vorn
