/*
 * Turns the console's events into the key and button names that scripts read. Readers take events
 * through next_keyboard_event, which empties a one-event slot before it asks the console, so a
 * wait can hand back an event meant for the next reader. read_key loops over these events, lets
 * the locator take in the mouse ones and ends on a named button, a key, Ctrl-C or the end of
 * input.
 */
#include "engine/screen/keyboard.h"

#include <optional>

#include "engine/frame/execution_context.h"
#include "engine/screen/console.h"
#include "engine/screen/key_codes.h"
#include "engine/screen/key_names.h"
#include "engine/screen/locator.h"
#include "engine/screen/screen.h"

namespace vorn {

namespace {

KeyboardInterrupt g_interrupt = nullptr;
// Holds one event at most: putting back a second before the first is read replaces it.
std::optional<InputEvent> g_unread;

bool waits_for_buttons() {
  const LocatorMode mode = locator_mode();
  return mode == LocatorMode::kKeyWait || mode == LocatorMode::kReadWait;
}

// The cursor is hidden while a key is awaited; the screen state's shape
// comes back however the wait ends.
class HiddenCursor {
 public:
  HiddenCursor() { hide_cursor(); }
  ~HiddenCursor() { restore(); }
  HiddenCursor(const HiddenCursor&) = delete;
  HiddenCursor& operator=(const HiddenCursor&) = delete;
  void restore() { restore_cursor_shape(); }
};

// The pointer is shown while read_key waits and hidden however it ends,
// the recovery jump of an interrupt included.
class ShownPointer {
 public:
  ShownPointer() : shown_(locator_on()) {
    if (shown_) locator_show_pointer();
  }
  ~ShownPointer() { hide(); }
  ShownPointer(const ShownPointer&) = delete;
  ShownPointer& operator=(const ShownPointer&) = delete;
  void hide() {
    // The mode is checked because locator_hide_pointer would switch an idle locator off
    // altogether.
    if (shown_ && waits_for_buttons()) locator_hide_pointer();
    shown_ = false;
  }

 private:
  bool shown_;
};

}  // namespace

void set_keyboard_interrupt(KeyboardInterrupt handler) { g_interrupt = handler; }

void run_keyboard_interrupt() {
  if (g_interrupt) g_interrupt();
}

InputEvent next_keyboard_event() {
  if (g_unread) {
    InputEvent event = *g_unread;
    g_unread.reset();
    return event;
  }
  return console::next_event(-1);
}

void unread_keyboard_event(const InputEvent& event) { g_unread = event; }

void wait_for_buttons_released() {
  while (locator_buttons() != 0) {
    // The end of input is put back as well as a key, so the next reader still sees it; only kNone
    // is dropped.
    InputEvent event = next_keyboard_event();
    if (event.is_mouse()) continue;
    if (event.kind != InputEvent::Kind::kNone) unread_keyboard_event(event);
    return;
  }
}

KeyRead read_key(std::string& name) {
  name.clear();
  if (g_pending_return) return KeyRead::kNothing;
  HiddenCursor cursor;
  ShownPointer pointer;
  for (;;) {
    InputEvent event = next_keyboard_event();
    if (event.kind == InputEvent::Kind::kEnd) return KeyRead::kEnd;
    if (event.is_mouse()) {
      const int pressed = locator_follow_mouse();
      // Moves and releases give 0 here, so only a fresh press can end the wait.
      if (pressed == 0 || !waits_for_buttons()) continue;
      name = button_name(locator_buttons());
      if (name.empty()) continue;
      return KeyRead::kKey;
    }
    if (!event.is_key()) continue;
    // Pointer and cursor are put back before the interrupt steps, which may jump away and not
    // return here. The destructor's later hide then does nothing, as shown_ is false.
    pointer.hide();
    if (event.code == key::kCtrlC) {
      cursor.restore();
      run_keyboard_interrupt();
      return KeyRead::kNothing;
    }
    name = key_name(event.code, event.scan);
    return KeyRead::kKey;
  }
}

}  // namespace vorn
