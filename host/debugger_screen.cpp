/*
 * Switches the console between the user's screen and the debugger's, and draws the debugger's
 * header, separators, help line and status row. One flag records which screen is up, so the user's
 * picture is saved only on the way in and restored only on the way out, however often either
 * switch is called. The drawing functions for the fixed rows take their colours from the scheme
 * picked by choose_colours, the default one until then, except the status text, which has its own.
 */
#include "host/debugger_screen.h"

#include <string>

#include "engine/vorn_debug.h"
#include "host/debugger_state.h"

namespace vorn_host {

namespace screen = vorn::debug_screen;

namespace {

// Pairs are foreground, background, in the member order of ColourScheme: text, highlight, header,
// separator, marker.
constexpr ColourScheme kColourScheme{{7, 1}, {0, 15}, {0, 15}, {7, 1}, {15, 0}};
constexpr ColourScheme kDefaultScheme{{7, 0}, {0, 15}, {15, 0}, {15, 0}, {15, 0}};

// Text modes in colour: 40 and 80 columns, and 43/50 lines.
constexpr int kColour40Mode = 1;
constexpr int kColour80Mode = 3;
constexpr int kColour4350Mode = 64;

constexpr int kFileNameShown = 49;
constexpr int kHeaderRightColumn = 50;
constexpr size_t kHeaderRightWidth = 30;
constexpr size_t kHelpWidth = 79;
constexpr char kHorizontalLine = '\xC4';

const ColourScheme* g_scheme = &kDefaultScheme;
bool g_user_screen_shown = true;
screen::Image g_user_screen;

// The sizes are unsigned, so the comparison keeps a text longer than `width` from wrapping the
// subtraction; such a text comes back uncut.
std::string padded_left(std::string_view text, size_t width) {
  std::string out(text.size() < width ? width - text.size() : 0, ' ');
  out += text;
  return out;
}

std::string padded_right(std::string_view text, size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

}  // namespace

void choose_colours(bool colour_scheme) {
  const int mode = screen::text_mode();
  const bool colour_mode = mode == kColour40Mode || mode == kColour80Mode || mode == kColour4350Mode;
  g_scheme = colour_scheme && colour_mode ? &kColourScheme : &kDefaultScheme;
}

const ColourScheme& colours() { return *g_scheme; }

void show_debugger_screen() {
  // The longer delay holds only for the call that takes over from the user's screen; the next call
  // sets the short one again.
  g_debugger.auto_step_delay = kStepDelayMs;
  if (g_user_screen_shown) {
    g_debugger.auto_step_delay = kStepDelayAfterUserScreenMs;
    g_user_screen_shown = false;
    // Must come before the clear below, which would otherwise blank the picture to be kept.
    screen::save(g_user_screen);
  }
  screen::clear();
  screen::set_cursor(screen::Cursor::kHidden);
}

void show_user_screen() {
  // The flag starts out true, so nothing is restored before a first save has filled g_user_screen.
  if (g_user_screen_shown) return;
  g_user_screen_shown = true;
  screen::restore(g_user_screen);
}

void write_at(int column, int row, Colour colour, std::string_view text) {
  screen::set_colours(colour.foreground, colour.background);
  screen::move_to(column, row);
  screen::write(text.data(), text.size());
}

void clear_row(int row, Colour colour, int from_column) {
  screen::set_colours(colour.foreground, colour.background);
  screen::move_to(from_column, row);
  screen::clear_to_line_end();
}

void draw_header(std::string_view file, HeaderNote note) {
  const Colour colour = colours().header;
  std::string left = " FILE: " + padded_right(file.substr(0, kFileNameShown), kFileNameShown);
  write_at(1, kHeaderRow, colour, left);
  std::string_view right;
  switch (note) {
    case HeaderNote::kKeys: right = " \x18\x19 PgUp PgDn Home End Space"; break;
    case HeaderNote::kTypeExit: right = "[ Type 'exit' to return. ]"; break;
    case HeaderNote::kAnyKey: right = "[ Any key to halt execution. ]"; break;
  }
  // The left part fills columns 1 to 56 (7 for the label, 49 for the name), so this is written
  // after it and takes over from column 50. Right-aligned in 30 columns, the 26-character "exit"
  // note gets four spaces in front.
  write_at(kHeaderRightColumn, kHeaderRow, colour, padded_left(right, kHeaderRightWidth));
  screen::clear_to_line_end();
}

void draw_separator(int row) {
  write_at(1, row, colours().separator, std::string(vorn::debug_screen::kColumns, kHorizontalLine));
}

void draw_help_line() {
  write_at(1, kStatusRow, colours().text,
           padded_right("  Esc=Exit     Enter=Step    ':'=Prompt     '/'=Find     F5=Run     F10=Screen ",
                        kHelpWidth));
}

void show_status(std::string_view text) {
  clear_row(kStatusRow, kPromptColour);
  write_at(1, kStatusRow, kPromptColour, text);
  screen::show();
}

}  // namespace vorn_host
