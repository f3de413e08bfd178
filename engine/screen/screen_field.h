// The field editor of read -scr: a one-line input field at the move
// position, drawn in the current colours.
#pragma once
#include <string>

namespace vorn {

// Takes one line typed into a field of `width` cells. A key name typed
// instead (first, or to end the field) becomes the result in place of the
// text; Enter alone gives "". An interrupt ends the field with the text
// typed so far. Buffering is off while the field is edited; afterwards the
// cursor stands at the start of the last line.
void edit_screen_field(int width, std::string& result);

}  // namespace vorn
