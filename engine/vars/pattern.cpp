// The text pattern language: matching and replacement.
#include "engine/frame/words.h"
#include "engine/vars/pattern.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame/options.h"

namespace vorn {

namespace {

constexpr char kStartMark = static_cast<char>(kPatternStartMark);
constexpr char kEndMark = static_cast<char>(kPatternEndMark);
constexpr int kNoChar = -1;

char escape_char() { return g_options.continuation ? g_options.continuation : '~'; }

void fold_lower(std::string& text) {
  for (char& c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 128 up stay as they are, so the start and end marks, 0xEE and 0xED, survive
    // folding, and tolower gets a value in its defined range.
    if (u < 128) c = static_cast<char>(std::tolower(u));
  }
}

// One segment (the pattern between stars) against the text at `position`:
// the number of text characters matched, or -1. `anchored` tells that the
// segment begins with the start mark, which is never optional (so "^+"
// cannot drop the anchor and report a match before the text's start).
int segment_match(std::string_view segment, std::string_view text, std::size_t position,
                  bool anchored) {
  const char escape = escape_char();
  std::size_t k = 0;
  std::size_t t = position;
  int last = kNoChar;
  while (k < segment.size() && t < text.size()) {
    const char c = segment[k];
    if (c == escape) {
      if (k + 1 >= segment.size()) {
        k = segment.size();  // a final escape ends the segment
        break;
      }
      if (text[t] != segment[k + 1]) return -1;
      last = static_cast<unsigned char>(segment[k + 1]);
      k += 2;
      ++t;
    } else if (c == '+') {
      // The run is taken whole and never given back to the rest of the segment, so a+ab cannot
      // match aaab.
      if (last != kNoChar)
        while (t < text.size() && static_cast<unsigned char>(text[t]) == last) ++t;
      ++k;
    } else if (c == '?') {
      last = '?';
      ++k;
      ++t;
    } else if (text[t] == c) {
      last = static_cast<unsigned char>(c);
      ++k;
      ++t;
    } else if (k + 1 < segment.size() && segment[k + 1] == '+' && !(anchored && k == 0)) {
      // The '+' then runs over zero characters: ab+c against ac takes a, drops b, takes c and
      // gives 2.
      last = static_cast<unsigned char>(c);  // an optional character
      ++k;
    } else {
      return -1;
    }
  }
  const std::string_view left = segment.substr(k < segment.size() ? k : segment.size());
  const bool exhausted = left.empty() || (left.size() == 1 && left[0] == escape);
  const bool optional_tail = left.size() == 2 && left[1] == '+' && left[0] != escape;
  if (!exhausted && !optional_tail) return -1;
  return static_cast<int>(t - position);
}

// The end of the segment that starts at `i`: the next star that is not
// escaped, or the end of the pattern.
std::size_t segment_end(std::string_view pattern, std::size_t i) {
  // The escape and the character after it are passed in one step, so ~* stays inside its segment.
  const char escape = escape_char();
  while (i < pattern.size() && pattern[i] != '*') i += (pattern[i] == escape) ? 2 : 1;
  // An escape at the very end carries i one past the pattern: ab~ steps through 0, 1, 2, 4 and
  // gives 3.
  return i < pattern.size() ? i : pattern.size();
}

struct Match {
  int start = 0;
  int length = 0;
};

// Finds the segments from left to right, each search starting where the previous segment ended, so
// they keep their order and do not overlap. The text must already carry the marks that start_mark
// and end_mark announce.
bool match_prepared(std::string_view pattern, std::string_view text, bool start_mark,
                    bool end_mark, Match& match) {
  std::size_t i = 0;
  std::size_t j = 0;
  bool start_unset = true;
  if (!pattern.empty() && pattern[0] == '*') {
    start_unset = false;
    i = 1;
  }
  const int marks_before = start_mark ? 1 : 0;
  while (true) {
    const std::size_t end = segment_end(pattern, i);
    const std::string_view segment = pattern.substr(i, end - i);
    if (segment.empty() && end < pattern.size()) {
      i = end + 1;  // consecutive stars act as one
      continue;
    }
    std::size_t found = text.size() + 1;
    int consumed = 0;
    for (std::size_t p = j; p < text.size(); ++p) {
      consumed = segment_match(segment, text, p, start_mark && i == 0);
      // A match of no characters does not count: an empty pattern finds nothing, and neither does
      // b+ in a text without b.
      if (consumed >= 1) {
        found = p;
        break;
      }
    }
    if (found > text.size()) return false;
    if (start_unset) {
      match.start = static_cast<int>(found);
      start_unset = false;
    }
    j = found + static_cast<std::size_t>(consumed);
    if (end >= pattern.size()) {
      // The marks are counted in j and taken off here: c$ in abc is found at 2 in the marked text,
      // j becomes 4, and the length is 4 - 2 - 0 - 1 = 1.
      match.length = static_cast<int>(j) - match.start - marks_before - (end_mark ? 1 : 0);
      return true;
    }
    i = end + 1;
    if (i >= pattern.size()) {
      match.length = static_cast<int>(text.size()) - match.start - marks_before;
      return true;
    }
  }
}

bool find_match(const char* pattern, const char* text, Match& match) {
  match = Match{};
  // A lone star would leave match_prepared an empty segment, which finds nothing; here it covers
  // the whole text, an empty one included.
  if (std::strcmp(pattern, "*") == 0) {
    match.length = static_cast<int>(std::strlen(text));
    return true;
  }
  std::string pat(pattern);
  std::string txt(text);
  bool start_mark = false;
  bool end_mark = false;
  if (!pat.empty() && pat[0] == '^') {
    // Replacing ^ by a mark that also opens the text copy ties the match to the start. The mark
    // sits at index 0, so the found start 0 is also right for the caller's text.
    pat[0] = kStartMark;
    txt.insert(txt.begin(), kStartMark);
    start_mark = true;
  }
  const std::size_t n = pat.size();
  if (n >= 1 && pat[n - 1] == '$' && !(n >= 2 && pat[n - 2] == escape_char())) {
    pat[n - 1] = kEndMark;
    txt.push_back(kEndMark);
    end_mark = true;
  }
  if (g_options.case_folding) {
    fold_lower(pat);
    fold_lower(txt);
  }
  return match_prepared(pat, txt, start_mark, end_mark, match);
}

bool qualifier_is(const char* qualifier, char letter) {
  return qualifier && qualifier[0] == letter;
}

void replace_at(std::string& text, const Match& match, std::string_view replacement) {
  // string::replace throws when the start lies past the end, so start and length are cut to the
  // text.
  const std::size_t start = std::min(static_cast<std::size_t>(match.start), text.size());
  const std::size_t length = std::min(static_cast<std::size_t>(match.length), text.size() - start);
  text.replace(start, length, replacement);
}

// A match in the text from `offset` on, with its start relative to the
// whole text.
bool find_after(const std::string& text, std::size_t offset, const char* pattern, Match& match) {
  if (!find_match(pattern, text.c_str() + offset, match)) return false;
  match.start += static_cast<int>(offset);
  return true;
}

void replace_stripped(std::string& text, const char* pattern, const char* replacement,
                      const char* qualifier) {
  Match match;
  if (!find_match(pattern, text.c_str(), match)) return;
  // find_match takes ^ as the start of whatever text it is given, so find_after would match it
  // anew at each offset; an anchored pattern is therefore replaced once.
  const bool anchored = pattern[0] == '^';
  if (qualifier_is(qualifier, 'l') && match.length > 0 && !anchored) {
    Match later;
    while (find_after(text, static_cast<std::size_t>(match.start + match.length), pattern, later)) {
      match = later;
      // A match of length 0 would be found again at the same offset without end.
      if (match.length == 0) break;
    }
  }
  const std::string_view insert(replacement);
  replace_at(text, match, insert);
  if (!qualifier_is(qualifier, 'a') || anchored) return;
  // The search goes on behind the inserted text, so a replacement holding the pattern is not
  // replaced again: a to aa turns aba into aabaa.
  std::size_t position = static_cast<std::size_t>(match.start) + insert.size();
  while (match.length > 0 && position < text.size() && find_after(text, position, pattern, match)) {
    replace_at(text, match, insert);
    position = static_cast<std::size_t>(match.start) + insert.size();
  }
}

}  // namespace

int pattern_match(const char* pattern, const char* text, int* start, int* length) {
  Match match;
  const bool found = find_match(pattern ? pattern : "", text ? text : "", match);
  if (found) {
    if (start) *start = match.start;
    if (length) *length = match.length;
  }
  return found ? 0 : -1;
}

int pattern_replace(char* text, std::size_t capacity, char* pattern, char* replacement,
                    const char* qualifier) {
  if (!text || capacity == 0) return 0;
  if (pattern) strip_quotes(pattern);
  if (replacement) strip_quotes(replacement);
  std::string value(text);
  replace_stripped(value, pattern ? pattern : "", replacement ? replacement : "", qualifier);
  // A result of 7 characters in a capacity of 5 is cut to 4, leaving index 4 for the terminator;
  // capacity 0, which would wrap here, has returned above.
  const std::size_t length = value.size() < capacity ? value.size() : capacity - 1;
  std::memcpy(text, value.data(), length);
  text[length] = 0;
  return 0;
}

int pattern_replace(std::string& text, const char* pattern, const char* replacement,
                    const char* qualifier) {
  // Copies are used because strip_quotes edits its buffer in place, and because the arguments
  // could point into the text being changed.
  std::string pat(pattern ? pattern : "");
  std::string rep(replacement ? replacement : "");
  std::vector<char> pat_buffer(pat.begin(), pat.end());
  pat_buffer.push_back(0);
  std::vector<char> rep_buffer(rep.begin(), rep.end());
  rep_buffer.push_back(0);
  strip_quotes(pat_buffer.data());
  strip_quotes(rep_buffer.data());
  replace_stripped(text, pat_buffer.data(), rep_buffer.data(), qualifier);
  return 0;
}

}  // namespace vorn
