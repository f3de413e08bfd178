// Keys and mouse buttons as scripts read them: read_key waits for one and
// names it. Ctrl-C runs the engine's interrupt steps, which the run layer
// registers here.
#pragma once
#include <string>

#include "engine/screen/input_event.h"

namespace vorn {

enum class KeyRead {
  kKey,      // a key or a button: its name is given
  kNothing,  // Ctrl-C was pressed, or a return is pending
  kEnd,      // the input has ended
};

// Waits for a key, or with the locator on for a mouse button, and gives its
// name (the table of key names). The cursor is hidden while it waits.
KeyRead read_key(std::string& name);

// The interrupt steps for a Ctrl-C typed while the engine reads keys; they
// may end in the recovery jump.
using KeyboardInterrupt = void (*)();
void set_keyboard_interrupt(KeyboardInterrupt handler);
void run_keyboard_interrupt();

// The next input event for the keyboard readers; an event put back comes
// first.
InputEvent next_keyboard_event();
void unread_keyboard_event(const InputEvent& event);

// Takes in mouse reports until no button is held; a key that comes first
// is kept for the next read.
void wait_for_buttons_released();

}  // namespace vorn
