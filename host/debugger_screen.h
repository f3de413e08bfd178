// The debugger's screen: the user's screen kept aside while the debugger's
// is up, the colours, and the fixed rows (header, separators, help line).
#pragma once
#include <string_view>

namespace vorn_host {

struct Colour {
  int foreground;
  int background;
};

struct ColourScheme {
  Colour text;       // the source window and the help line
  Colour highlight;  // the line the window is drawn around
  Colour header;     // row 1
  Colour separator;  // rows 2 and 24
  Colour marker;     // the statement's first character
};

// The rows of the debugger's screen.
inline constexpr int kHeaderRow = 1;
inline constexpr int kTopSeparatorRow = 2;
inline constexpr int kFirstWindowRow = 3;
inline constexpr int kMiddleRow = 13;
inline constexpr int kLastWindowRow = 23;
inline constexpr int kBottomSeparatorRow = 24;
inline constexpr int kStatusRow = 25;
inline constexpr int kHalfHeight = kMiddleRow - kFirstWindowRow;  // 10

// Light grey on black: the prompts and messages on the status row.
inline constexpr Colour kPromptColour{7, 0};

// The choice at start: the colour scheme when asked for and the console
// shows colours, else the default scheme.
void choose_colours(bool colour_scheme);
const ColourScheme& colours();

// Brings the debugger's screen up (the user's screen is kept aside when it
// is shown) and blanks it.
void show_debugger_screen();
// Puts the user's screen back, unless it is shown already.
void show_user_screen();

// What the right part of the header says.
enum class HeaderNote { kKeys, kTypeExit, kAnyKey };
void draw_header(std::string_view file, HeaderNote note);
void draw_separator(int row);
void draw_help_line();
// Text on the status row in the prompt colours, the row cleared first,
// shown at once; the cursor stays after it.
void show_status(std::string_view text);

// Writes text from a column of a row in the colours, nothing more.
void write_at(int column, int row, Colour colour, std::string_view text);
// Blanks a row from a column on.
void clear_row(int row, Colour colour, int from_column = 1);

}  // namespace vorn_host
