// Moving through the lines of the stopped script by byte positions.
#pragma once
#include <cstdint>
#include <string>

namespace vorn_host {

// The start of the line after the one holding `position`, or -1 at the end
// of the script (the last line has no line end after it).
int32_t next_line(int32_t position);
// The start of the line before the one holding `position`; -1, with the
// script at 0, when that line is the first.
int32_t previous_line(int32_t position);
// The start of the line holding `position`; a position at the end of the
// script counts as on its last line.
int32_t line_start(int32_t position);
// The position just after the last byte of the script.
int32_t end_of_script();
// Reads the line from the script's position: its bytes up to the line feed
// (which is read, not kept), carriage returns dropped. false at the end of
// the script with nothing read.
bool read_line(std::string& line);

}  // namespace vorn_host
