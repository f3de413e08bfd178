// The text pattern language: ^ and $ anchors, * runs, ? any character,
// + repetition, and the escape character (define option 5, "~").
#pragma once
#include <cstddef>
#include <string>

namespace vorn {

inline constexpr unsigned char kPatternStartMark = 0xEE;
inline constexpr unsigned char kPatternEndMark = 0xED;

// 0 when the pattern occurs in the text, -1 otherwise. On success *start is
// the offset of the match and *length the number of text characters it
// covers; either pointer may be null.
int pattern_match(const char* pattern, const char* text, int* start = nullptr,
                  int* length = nullptr);

// Replaces the first match, the last ("l...") or every match ("a...") of the
// pattern in the text by the replacement, taken literally. One pair of
// enclosing quotes is first removed from the pattern and the replacement in
// place. The text stays within `capacity` bytes (terminator included): a
// result that would not fit is cut. Always 0.
int pattern_replace(char* text, std::size_t capacity, char* pattern,
                    char* replacement, const char* qualifier);
// The same on a string; pattern and replacement are not changed.
int pattern_replace(std::string& text, const char* pattern,
                    const char* replacement, const char* qualifier);

}  // namespace vorn
