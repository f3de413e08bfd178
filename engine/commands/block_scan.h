// The forward skips over blocks of the source file.
#pragma once

namespace vorn {

// Skips forward to the line after the matching end word (nested blocks of
// if and the loop word included). 0 found, -1 at the end of the stream, or
// the result of an error report.
int skip_to_end_word(const char* open_word, const char* end_word);

// Skips the false branch of an if up to its else or endif line (only the
// first word of that line is read). 0, -1 at the end of the stream, or the
// result of the error report.
int skip_false_branch();

}  // namespace vorn
