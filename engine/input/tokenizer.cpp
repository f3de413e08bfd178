// The statement reader: one statement from a stream, character by character,
// into the engine's Statement. Comments are dropped, continued lines joined,
// quoted text copied unchanged, variables and bracketed expressions replaced
// by their values, the redirection part separated, and the text cut into
// words by split_words.
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/frame/execution_context.h"
#include "engine/frame/fast_paths.h"
#include "engine/expr/eval.h"
#include "engine/frame/errors.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/loaded_source.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/input/statement_templates.h"
#include "engine/screen/console.h"
#include "engine/vars/store.h"

namespace vorn {

char g_empty_text[1] = {0};
bool g_echo_on = false;
FILE* g_echo_stream = nullptr;

namespace {

// A statement abandoned by an error report that returned (an exception
// callpoint handled it): the reader gives back the report's result.
struct StatementAbandoned {
  int status;
};

constexpr int kEnd = -1;  // next_char's end of input

// Raw statement buffer: the statement as it is collected (later the
// redirection part). Appends never pass its end: a text that would is the
// "input string" constraint.
std::array<char, kStatementBuffer + 1> g_raw;
int g_raw_length = 0;
// Copy of the text split_words reads while it writes the words.
std::array<char, kStatementBuffer + 8> g_split_source;


// check_limit with its passing case inline: the reader checks every
// character it keeps.
inline void within(long value, long limit, const char* what) {
  if (value + 1 >= limit) check_limit(value, limit, what);
}

inline bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_alnum(int c) { return is_letter(c) || is_digit(c); }
inline int to_lower(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

void raw_append(int c) {
  if (g_raw_length >= kStatementBuffer)
    within(g_raw_length, kStatementBuffer, "input string");
  g_raw[static_cast<size_t>(g_raw_length++)] = static_cast<char>(c);
}

void raw_append_text(const char* text, size_t length) {
  if (g_raw_length + static_cast<long>(length) > kStatementBuffer)
    within(g_raw_length + static_cast<long>(length), kStatementBuffer, "input string");
  std::memcpy(g_raw.data() + g_raw_length, text, length);
  g_raw_length += static_cast<int>(length);
}

// ---------------------------------------------------------------------------
// Statement echo.

FILE* echo_stream() { return g_echo_stream ? g_echo_stream : console_stream(); }

FILE* begin_echo() {
  FILE* out = echo_stream();
  if (out == console_stream() || out == stdout) {
    console_prepare();
    goto_bottom_line();
  }
  return out;
}

void echo_printable(FILE* out, const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c <= 126) std::fputc(c, out);
  }
}

void echo_line(const char* text, size_t length) {
  FILE* out = begin_echo();
  echo_printable(out, text, length);
  std::fputc('\n', out);
}

// ---------------------------------------------------------------------------
// Templates: what a read recorded, and the lookups a replay made for the
// reader to take over.

constexpr int kMaxInserts = 32;

// What the reader did while it read one statement.
struct Recording {
  bool unfit = false;     // something a template does not cover
  bool complete = false;  // the statement was read to its end
  long end = 0;           // the offset after it
  struct Span {
    int start;
    int end;
    bool target;
    int name;  // in names
  };
  std::array<Span, kMaxInserts> spans;
  int span_count = 0;
  // The inserted parts' names, each ended by a zero.
  std::array<char, kMaxInserts * (kNameBuffer + 1)> names;
  int names_length = 0;
};

// Lookups a replay already made, in the order the reader makes them.
struct Prefetched {
  struct Item {
    bool failed;
    const char* text;
    size_t length;
  };
  std::array<Item, kMaxInserts> items;
  int count = 0;
  int next = 0;

  const Item* take() { return next < count ? &items[static_cast<size_t>(next++)] : nullptr; }
};
Prefetched* g_prefetched = nullptr;

struct PrefetchScope {
  explicit PrefetchScope(Prefetched& p) { g_prefetched = &p; }
  ~PrefetchScope() { g_prefetched = nullptr; }
  PrefetchScope(const PrefetchScope&) = delete;
  PrefetchScope& operator=(const PrefetchScope&) = delete;
};

// ---------------------------------------------------------------------------
// The reader of one statement.

class Reader {
 public:
  // text: the statement text the words are cut from (kStatementTextBytes);
  // split_words may grow it by the zeros it inserts, never to 1024.
  Reader(FILE* in, char* text, Recording* recording = nullptr)
      : in_(in), text_(text), fold_(g_options.case_folding), recording_(recording) {}

  int get() { return next_char(in_); }
  void unget(int c) { push_back_char(c, in_); }

  // Skips the rest of the line, its line feed included; only once per
  // statement, so that nested failures do not swallow the next line.
  void skip_line() {
    if (line_skipped_) return;
    line_skipped_ = true;
    int c;
    do c = get();
    while (c != '\n' && c != kEnd);
  }

  // Skips to the line end without taking the line feed.
  void skip_comment() {
    int c;
    do c = get();
    while (c != '\n' && c != kEnd);
    unget(c);
  }

  // Abandons the statement: skips the line (unless `keep_line`), reports
  // and, when the report returns, leaves the statement with its result.
  [[noreturn]] void fail(const char* format, const char* argument = nullptr,
                         bool keep_line = false, int line_add = 0) {
    if (!keep_line) skip_line();
    int status = report_error(format, argument, current_line() + line_add);
    throw StatementAbandoned{status};
  }

  // The store's message for a failed lookup or name.
  [[noreturn]] void fail_store(const char* fallback, const char* name) {
    const char* message = store_message();
    if (message && *message) fail(message);
    fail(fallback, name);
  }

  int read_reference(char* name, int depth);
  // Looks a reference up (the store message on failure); its length.
  size_t expand_value(const char* name, char* value);
  int read_bracket(char* value);
  int read(int16_t& count, char** tok);

 private:
  void read_first_word();
  void first_word_comment();
  void first_word_variable();
  bool is_assignment_word() const;
  int read_rest();
  void continuation();
  void single_quotes();
  void braces();
  void start_redirection(int c);
  void variable();
  void bracket();

  FILE* in_;
  char* text_;
  bool fold_;
  bool assignment_ = false;
  bool operator_seen_ = false;
  bool target_seen_ = false;
  bool in_double_quotes_ = false;
  bool redirected_ = false;
  bool line_skipped_ = false;
  int nesting_ = 0;  // references and brackets inside each other
  Recording* recording_;

  void unfit() {
    if (recording_) recording_->unfit = true;
  }
  // A lookup a replay already made: its text, or its failure reported as
  // the reader reports it. False when there is none.
  bool take_known(const Prefetched::Item* known, const char* fallback, const char* name,
                  const char*& text, size_t& length) {
    if (!known) return false;
    if (known->failed) fail_store(fallback, name);
    text = known->text;
    length = known->length;
    return true;
  }
  // The raw text from `start` on is an inserted part.
  void inserted(int start, bool target, const char* name) {
    if (!recording_) return;
    if (recording_->span_count == kMaxInserts) {
      recording_->unfit = true;
      return;
    }
    const size_t length = std::strlen(name) + 1;
    std::memcpy(recording_->names.data() + recording_->names_length, name, length);
    recording_->spans[static_cast<size_t>(recording_->span_count++)] = {
        start, g_raw_length, target, recording_->names_length};
    recording_->names_length += static_cast<int>(length);
  }
};

// Counts one level of references and brackets inside each other; a name
// nested deeper than a name can be long is the "variable name" constraint.
class NestingLevel {
 public:
  explicit NestingLevel(int& level) : level_(level) {
    within(++level_, kNameBuffer, "variable name");
  }
  ~NestingLevel() { --level_; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int& level_;
};

// A character that belongs to a variable reference.
bool in_reference(int c) {
  return is_alnum(c) || c == '_' || c == '.' || c == '^' || c == ':' || c == '(' ||
         c == ')' || c == '[' || c == g_options.path_sep || c == g_options.var_prefix;
}

int Reader::read_reference(char* name, int depth) {
  name[0] = 0;
  if (!in_ || feof_unlocked(in_)) return -1;
  NestingLevel level(nesting_);
  int length = 0;
  auto append_text = [&](const char* text) {
    int n = static_cast<int>(std::strlen(text));
    within(length + n, kNameBuffer, "variable name");
    std::memcpy(name + length, text, static_cast<size_t>(n));
    length += n;
    name[length] = 0;
  };
  for (;;) {
    int c = get();
    if (c == kEnd) break;
    if (!in_reference(c)) {
      unget(c);
      break;
    }
    if (fold_) c = to_lower(c);
    if (c == '[') {
      unfit();
      char value[kStatementBuffer + 1];
      if (read_bracket(value) != 0) return -1;
      append_text(value);
    } else if (c == '(') {
      unfit();
      int next = get();
      if (next != g_options.var_prefix) {
        unget(next);
        const char prefix[2] = {g_options.var_prefix, 0};
        fail("Misplaced '%s' in variable expression", prefix);
      }
      char inner[kNameBuffer + 1];
      if (read_reference(inner, depth + 1) != 0) return -1;
      int close = get();
      if (close != ')') {
        unget(close);
        fail("Missing ')' in variable expression");
      }
      append_text(inner);
    } else if (c == ')') {
      unget(c);
      if (depth == 0) break;
      unfit();
      // Inside $a($i): the inner reference stands for its value.
      char value[kStatementBuffer + 1];
      if (var_read_expand(name, value, kStatementBuffer) != 0) return -1;
      length = 0;
      name[0] = 0;
      append_text(value);
      return 0;
    } else {
      within(length + 1, kNameBuffer, "variable name");
      name[length++] = static_cast<char>(c);
      name[length] = 0;
    }
    if (g_pending_return) return 0;
  }
  name[length] = 0;
  return 0;
}

int Reader::read_bracket(char* value) {
  value[0] = 0;
  if (!in_ || feof_unlocked(in_)) return -1;
  NestingLevel level(nesting_);
  int length = 0;
  auto append = [&](int c, const char* what) {
    within(length + 1, kStatementBuffer, what);
    value[length++] = static_cast<char>(c);
  };
  for (;;) {
    int c = get();
    if (c == ']' || c == '\n' || c == kEnd) break;
    if (c == '\'') {
      append(c, "quoted string");
      for (;;) {
        int q = get();
        if (q == kEnd) break;
        within(length + 2, kStatementBuffer, "quoted string");
        append(q, "quoted string");
        if (q == '\'' || q == '\n') break;
      }
    } else if (c == g_options.var_prefix) {
      char name[kNameBuffer + 1];
      if (read_reference(name, 0) != 0) fail("Illegal variable name");
      char found[kStatementBuffer + 1];
      size_t n = expand_value(name, found);
      within(length + static_cast<long>(n), kStatementBuffer, "input string");
      std::memcpy(value + length, found, n);
      length += static_cast<int>(n);
    } else {
      append(c, "input string");
    }
    if (g_pending_return) {
      value[length] = 0;
      return 0;
    }
  }
  value[length] = 0;
  if (evaluate_expression(value, value) != 0) fail(eval_error_text());
  return 0;
}

size_t Reader::expand_value(const char* name, char* value) {
  if (var_read_expand(name, value, kStatementBuffer) != 0)
    fail_store("No such variable '%s'", name);
  return std::strlen(value);
}

void Reader::first_word_comment() {
  unfit();
  FILE* out = g_echo_on ? begin_echo() : nullptr;
  if (out) std::fputc('#', out);
  int c;
  while ((c = get()) != '\n' && c != kEnd)
    if (out && c >= 32 && c <= 126) std::fputc(c, out);
  if (out && c == '\n') std::fputc('\n', out);
  unget(c);  // the line end ends the first word
}

// A reference in the first word: its value and a blank replace the
// reference, so that a command kept in a variable runs as several words.
// Text before the reference in the same word is kept.
void Reader::first_word_variable() {
  unfit();
  char name[kNameBuffer + 1];
  if (read_reference(name, 0) != 0) fail("Illegal variable name");
  char value[kStatementBuffer + 1];
  size_t n = expand_value(name, value);
  within(g_raw_length + static_cast<long>(n) + 1, kStatementBuffer, "input string");
  raw_append_text(value, n);
  raw_append(' ');
}

void Reader::read_first_word() {
  for (;;) {
    int c = get();
    if (c == kEnd || is_blank(c) || c == ';' || c == '|' || c == '>') {
      unget(c);
      return;
    }
    if (fold_) c = to_lower(c);
    if (c == '#') {
      first_word_comment();
    } else if (c == g_options.var_prefix) {
      first_word_variable();
    } else {
      within(g_raw_length + 1, kStatementBuffer, "input token");
      raw_append(c);
    }
  }
}

// The first word equals the word (word equality); the lengths are compared
// first, since the first word's length is known.
bool first_word_is(std::string_view word) {
  return static_cast<size_t>(g_raw_length) == word.size() && word_equal(g_raw.data(), word.data());
}

bool Reader::is_assignment_word() const {
  char first = g_raw[0];
  if (first != 's' && first != 'r' && first != 'f' && first != 'u') return false;
  static constexpr std::string_view kWords[] = {"set",  "setb",  "setblock", "renum",  "renumber",
                                                "read", "unset", "for",      "foreach"};
  for (std::string_view word : kWords)
    if (first_word_is(word)) return true;
  return false;
}

void Reader::continuation() {
  within(g_raw_length + 1, kStatementBuffer, "input_string");
  int c = get();
  if (c != '\n' && c != kEnd) raw_append(c);
  // Blanks and a comment after it still let the line end join the next line.
  while (c == ' ' || c == '\t') {
    c = get();
    if (c == '\n') {
    } else if (c != kEnd && is_blank(c)) {
      raw_append(c);
    } else if (c == '#') {
      skip_comment();
      get();  // the line feed
    } else {
      unget(c);
    }
  }
}

void Reader::single_quotes() {
  within(g_raw_length + 2, kStatementBuffer, "quoted string");
  raw_append('\'');
  for (;;) {
    int c = get();
    if (c == '\n') {
      unget(c);  // the quote stays open; the line end ends the statement
      return;
    }
    if (c == kEnd) return;
    within(g_raw_length + 1, kStatementBuffer, "quoted string");
    raw_append(c);
    if (c == '\'') return;
  }
}

void Reader::braces() {
  within(g_raw_length + 2, kStatementBuffer, "quoted string");
  raw_append('{');
  int depth = 1;
  while (depth > 0) {
    int c = get();
    if (c == kEnd) break;
    within(g_raw_length + 1, kStatementBuffer, "quoted string");
    raw_append(c);
    if (c == '{') ++depth;
    if (c == '}') --depth;
  }
  if (depth > 0) fail("Missing '}' quote mark", nullptr, true, 1);
  // One blank after the closing brace is dropped; anything else is read
  // again, so a ';', '#', '>' or word right after the brace keeps its
  // meaning.
  int c = get();
  if (c != ' ' && c != '\t') unget(c);
}

// The text so far becomes the statement text; the raw buffer collects the
// redirection part from here on.
void Reader::start_redirection(int c) {
  unfit();
  std::memcpy(text_, g_raw.data(), static_cast<size_t>(g_raw_length));
  text_[g_raw_length] = 0;
  g_raw_length = 0;
  if (c == '>') raw_append('>');
  redirected_ = true;
}

void Reader::variable() {
  char name[kNameBuffer + 1];
  if (read_reference(name, 0) != 0) fail("Illegal variable name");
  const Prefetched::Item* known = g_prefetched ? g_prefetched->take() : nullptr;
  const int start = g_raw_length;
  if (assignment_ && !operator_seen_) {
    // A target: kept as the normalised name, not expanded.
    within(g_raw_length + 1, kStatementBuffer, "input string");
    char normal[kNameBuffer * 2 + 2];
    const char* text = normal;
    size_t n = 0;
    if (!take_known(known, "Illegal variable name", nullptr, text, n)) {
      if (path_normalize(name, normal) != 0) fail_store("Illegal variable name", nullptr);
      n = std::strlen(normal);
    }
    raw_append(g_options.var_prefix);
    raw_append_text(text, n);
    target_seen_ = true;
    inserted(start, true, name);
  } else {
    char value[kStatementBuffer + 1];
    const char* text = value;
    size_t n = 0;
    if (!take_known(known, "No such variable '%s'", name, text, n)) n = expand_value(name, value);
    within(g_raw_length + static_cast<long>(n) + 1, kStatementBuffer, "input string");
    raw_append(kValueQuote);
    raw_append_text(text, n);
    raw_append(kValueQuote);
    inserted(start, false, name);
  }
  within(g_raw_length, kStatementBuffer, "input string");
}

void Reader::bracket() {
  unfit();
  char value[kStatementBuffer + 1];
  if (read_bracket(value) != 0) fail("Illegal expression");
  size_t n = std::strlen(value);
  within(g_raw_length + static_cast<long>(n), kStatementBuffer, "input string");
  raw_append_text(value, n);
}

bool is_operator_char(int c) {
  return c == '+' || c == '-' || c == '&' || c == '?' || c == '*' || c == '/' ||
         c == g_options.modulus_char;
}

// Reads up to the end of the statement; returns the character that ended
// it, or 0 when a return became pending.
int Reader::read_rest() {
  const char continuation_char = g_options.continuation;
  for (;;) {
    if (g_raw_length >= kStatementBuffer) return '\n';
    int c = get();
    if (c == '\n' || c == '\r' || c == ';' || c == kEnd) return c;
    if (fold_) {
      if (c == '"')
        in_double_quotes_ = !in_double_quotes_;
      else if (!in_double_quotes_)
        c = to_lower(c);
    }
    if (is_alnum(c)) {
      within(g_raw_length + 1, kStatementBuffer, "input string");
      raw_append(c);
    } else if (c == '#') {
      skip_comment();
    } else if (c == continuation_char) {
      continuation();
    } else if (c == '\'') {
      single_quotes();
    } else if (c == '{' && g_options.brace_quoting) {
      braces();
    } else if ((c == '>' || c == '|') && assignment_ && operator_seen_) {
      fail("Illegal output redirection");
    } else if ((c == '>' || c == '|') && !redirected_) {
      start_redirection(c);
    } else if (c == '=' && assignment_ && !operator_seen_) {
      within(g_raw_length + 3, kStatementBuffer, "input string");
      raw_append_text(" = ", 3);
      operator_seen_ = true;
    } else if (is_operator_char(c) && assignment_ && !operator_seen_ && target_seen_) {
      const char op[3] = {' ', static_cast<char>(c), ' '};
      raw_append_text(op, 3);
      operator_seen_ = true;
    } else if (c == '[') {
      bracket();
    } else if (c == g_options.var_prefix) {
      variable();
    } else {
      raw_append(c);
    }
    if (g_pending_return) return 0;
  }
}

int Reader::read(int16_t& count, char** tok) {
  // The first word.
  int c = get();
  while (c == ' ' || c == '\t') c = get();
  unget(c);
  read_first_word();
  g_raw[static_cast<size_t>(g_raw_length)] = 0;

  const bool loop_word = first_word_is(g_options.loop_word);
  const bool else_word = !loop_word && std::strncmp(g_raw.data(), "else", 4) == 0;
  if (loop_word || else_word) {
    unfit();
    // The loop word alone (the rest of the line is the next statement), or
    // else alone (the rest of the line is ignored).
    if (else_word) {
      std::strcpy(g_raw.data(), "else");
      g_raw_length = 4;
      skip_line();
    }
    std::memcpy(text_, g_raw.data(), static_cast<size_t>(g_raw_length) + 1);
    tok[1] = text_;
    tok[2] = g_empty_text;
    count = 2;
    if (g_echo_on) echo_line(text_, static_cast<size_t>(g_raw_length));
    return 0;
  }
  assignment_ = is_assignment_word();

  // The rest of the statement.
  int end = read_rest();
  if (end == 0) {
    count = 0;
    return 0;
  }
  within(g_raw_length, kStatementBuffer, "input string");
  g_raw[static_cast<size_t>(g_raw_length)] = 0;
  size_t text_length;
  if (!redirected_) {
    std::memcpy(text_, g_raw.data(), static_cast<size_t>(g_raw_length) + 1);
    text_length = static_cast<size_t>(g_raw_length);
  } else {
    text_length = std::strlen(text_);
    int status = open_statement_output(g_raw.data());
    if (g_errors.reported) {
      count = 0;
      return status;  // the target could not be opened: nothing runs
    }
  }
  if (end == kEnd) return -1;  // a statement cut off by the end of input
  if (g_echo_on) echo_line(text_, text_length);
  if (recording_) {
    recording_->complete = true;
    // A statement cut at the buffer's end goes on as the next one.
    if (g_raw_length + 8 >= kStatementBuffer) recording_->unfit = true;
  }

  int status = split_words(text_, count, tok);
  if (count == 0) return status;
  tok[0] = identification_text();
  tok[count] = g_empty_text;
  return 0;
}

// Clears what belongs to one statement.
void clear_statement_state() {
  g_errors.reported = false;
  eval_clear_message();
  store_clear_message();
  g_redirect_kind = 0;
  g_ctx.redirection_target.clear();
}

// ---------------------------------------------------------------------------
// Word splitting.

// Copies a quoted (or braced) word starting at src[i] into dst at o, without
// its value quotes; the word keeps its quotes and gets a terminating zero.
// Returns false when a brace word is not closed.
bool copy_quoted_word(const char* src, size_t n, size_t& i, char* dst, size_t& o) {
  const char open = src[i];
  if (open == '{') {
    int depth = 0;
    do {
      const char c = src[i++];
      if (c == kValueQuote) continue;
      dst[o++] = c;
      if (c == '{') ++depth;
      if (c == '}') --depth;
    } while (i < n && depth > 0);
    dst[o++] = 0;
    return depth == 0;
  }
  dst[o++] = src[i++];
  for (; i < n && src[i] != open; ++i)
    if (src[i] != kValueQuote) dst[o++] = src[i];
  if (i < n) dst[o++] = src[i++];
  dst[o++] = 0;
  return true;
}

}  // namespace

namespace {

// What a character is to the word split.
enum SplitClass : uint8_t { kWordChar, kBlank, kValueMark, kQuoteChar, kTextEnd };

struct SplitClasses {
  SplitClass of[256] = {};
  constexpr SplitClasses() {
    for (int c : {' ', '\t', '\n', '\v', '\f', '\r'}) of[c] = kBlank;
    of[static_cast<unsigned char>(kValueQuote)] = kValueMark;
    for (int c : {'\'', '"', '{'}) of[c] = kQuoteChar;
    of[0] = kTextEnd;
  }
};
constexpr SplitClasses kSplit;

SplitClass split_class(char c) { return kSplit.of[static_cast<unsigned char>(c)]; }

// True when a quote or brace stands outside the inserted values: only then
// can a word move in the text.
bool has_quoted_words(const char* text, size_t n) {
  bool in_value = false;
  for (size_t i = 0; i < n; ++i) {
    const SplitClass c = split_class(text[i]);
    if (c == kValueMark) in_value = !in_value;
    else if (c == kQuoteChar && !in_value) return true;
  }
  return false;
}

// Without quoted words every word stays where it is: the blanks and the
// value quotes become the zeros that end the words, as the copying split
// writes them. The text ends with its zero.
void split_in_place(char* text, int16_t& count, char** tok) {
  std::array<size_t, kVectorEntries + 1> lengths;
  int j = 1;
  char* p = text;
  for (;;) {
    SplitClass c = split_class(*p);
    if (c == kTextEnd) break;
    if (c == kBlank) {
      *p++ = 0;
      continue;
    }
    within(j + 1, kArgCountLimit, "arg count");
    char* start;
    if (c == kValueMark) {
      *p++ = 0;
      start = p;
      while (*p && *p != kValueQuote) ++p;
      lengths[static_cast<size_t>(j)] = static_cast<size_t>(p - start);
      if (*p) *p++ = 0;
    } else {
      start = p;
      while ((c = split_class(*p)) == kWordChar || c == kQuoteChar) ++p;
      lengths[static_cast<size_t>(j)] = static_cast<size_t>(p - start);
    }
    tok[j++] = start;
  }
  count = static_cast<int16_t>(j);
  for (int w = 1; w < j; ++w)
    within(static_cast<long>(lengths[static_cast<size_t>(w)]), kTokenSizeLimit, "token size");
}

}  // namespace

// The text is copied aside and the words are written back into it, each
// ended by a zero; a quoted word may need a zero inserted before and after
// it, which the "string length" check keeps below the buffer size.
int split_words(char* text, int16_t& count, char** tok) {
  const size_t n = std::strlen(text);
  within(static_cast<long>(n), kStatementBuffer, "string length");
  if (!has_quoted_words(text, n)) {
    split_in_place(text, count, tok);
    return 0;
  }
  char* src = g_split_source.data();
  std::memcpy(src, text, n + 1);
  char* dst = text;
  size_t i = 0, o = 0;
  int j = 1;
  std::array<size_t, kVectorEntries + 1> lengths;  // set as each word ends
  bool in_word = false;
  auto begin_word = [&]() {
    within(j + 1, kArgCountLimit, "arg count");
    tok[j++] = dst + o;
  };
  auto end_plain_word = [&]() {
    if (!in_word) return;
    lengths[static_cast<size_t>(j - 1)] = static_cast<size_t>(dst + o - tok[j - 1]);
    in_word = false;
  };
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(src[i]);
    if (in_word && is_alnum(c)) {
      dst[o++] = src[i++];
    } else if (is_blank(c)) {
      end_plain_word();
      dst[o++] = 0;
      ++i;
    } else if (c == kValueQuote) {
      // An inserted value: one word, whatever it holds.
      end_plain_word();
      dst[o++] = 0;
      ++i;
      begin_word();
      const size_t start = o;
      while (i < n && src[i] != kValueQuote) dst[o++] = src[i++];
      lengths[static_cast<size_t>(j - 1)] = o - start;
      if (i < n) {
        dst[o++] = 0;
        ++i;
      }
    } else if (c == '\'' || c == '"' || c == '{') {
      within(static_cast<long>(o + (n - i)) + 2, kStatementBuffer, "string length");
      if (in_word) {
        end_plain_word();
        dst[o++] = 0;
      }
      begin_word();
      const size_t start = o;
      const bool closed = copy_quoted_word(src, n, i, dst, o);
      lengths[static_cast<size_t>(j - 1)] = o - start - 1;
      if (!closed) {
        count = 0;
        return report_error("Missing '}' in string", nullptr, current_line());
      }
    } else {
      if (!in_word) begin_word();
      in_word = true;
      dst[o++] = src[i++];
    }
  }
  end_plain_word();
  dst[o] = 0;
  count = static_cast<int16_t>(j);
  for (int w = 1; w < j; ++w)
    within(static_cast<long>(lengths[static_cast<size_t>(w)]), kTokenSizeLimit, "token size");
  return 0;
}

namespace {

// The stream's position in a file held whole, or -1.
long whole_file_offset(FILE* stream, LoadedSource*& source) {
#ifdef __GLIBC__
  source = loaded_source(stream);
  if (!source) return -1;
  refresh_if_changed(*source);
  if (!source->whole()) return -1;
  return stream->_IO_read_ptr - source->buffer;
#else
  source = nullptr;
  (void)stream;
  return -1;
#endif
}

int read_with(Reader& reader, Statement& st) {
  try {
    return reader.read(st.count, st.tok);
  } catch (StatementAbandoned& abandoned) {
    st.count = 0;
    return abandoned.status;
  }
}

// Where the words of a plain template stand once its inserts are in, as
// split_in_place finds them: a blank ends a word, a value is a word of its
// own, a target is part of the word it stands in.
void lay_out_words(StatementTemplate& t) {
  using Word = StatementTemplate::Word;
  t.split_text = t.text;
  for (char& c : t.split_text)
    if (split_class(c) == kBlank) c = 0;
  t.words.clear();
  bool in_word = false;
  size_t next = 0;
  auto start_word = [&](size_t at, bool value) {
    Word w;
    // A value's word starts after the zero that stands for its mark.
    w.start = static_cast<uint16_t>(at + (value ? 1 : 0));
    w.inserts_before = static_cast<uint8_t>(next);
    w.value = value;
    w.first_insert = static_cast<uint8_t>(next);
    t.words.push_back(w);
    in_word = !value;
  };
  for (size_t i = 0; i <= t.text.size(); ++i) {
    for (; next < t.inserts.size() && t.inserts[next].at == i; ++next) {
      if (!t.inserts[next].target) {
        start_word(i, true);
        t.words.back().insert_count = 1;
        continue;
      }
      if (!in_word) start_word(i, false);
      Word& w = t.words.back();
      if (w.insert_count == 0) w.first_insert = static_cast<uint8_t>(next);
      ++w.insert_count;
    }
    if (i == t.text.size()) break;
    const SplitClass c = split_class(t.text[i]);
    if (c == kBlank) {
      in_word = false;
      continue;
    }
    // A zero, a value quote or a quote of the text itself: split_words
    // decides.
    if (c != kWordChar) return;
    if (!in_word) start_word(i, false);
    if (++t.words.back().literal + 1 >= kTokenSizeLimit) return;
  }
  t.words_with_inserts.clear();
  for (size_t w = 0; w < t.words.size(); ++w)
    if (t.words[w].insert_count) t.words_with_inserts.push_back(static_cast<uint8_t>(w));
  t.words_known = t.words.size() + 2 < static_cast<size_t>(kArgCountLimit);
}

// Turns what a read recorded into the template of its position.
StatementTemplate template_of(const Recording& r) {
  StatementTemplate t;
  t.options = ReaderOptions::current();
  t.unfit = r.unfit;
  if (t.unfit) return t;
  t.end = r.end;
  t.names.assign(r.names.data(), static_cast<size_t>(r.names_length));
  int from = 0;
  for (int k = 0; k < r.span_count; ++k) {
    const Recording::Span& span = r.spans[static_cast<size_t>(k)];
    t.text.append(g_raw.data() + from, static_cast<size_t>(span.start - from));
    StatementTemplate::Insert insert;
    insert.at = static_cast<uint16_t>(t.text.size());
    insert.target = span.target;
    insert.name = static_cast<uint16_t>(span.name);
    insert.path = BoundPath(r.names.data() + span.name);
    t.inserts.push_back(std::move(insert));
    from = span.end;
  }
  t.text.append(g_raw.data() + from, static_cast<size_t>(g_raw_length - from));
  t.plain_words = t.text.find_first_of("'\"{") == std::string::npos;
  if (t.plain_words) lay_out_words(t);
  return t;
}

// The statement text put together from a template's text and the looked
// up parts; `mark` stands around each value. Returns its length.
size_t assemble(const StatementTemplate& t, const char* literal, const Prefetched& made,
                char mark, char* out) {
  size_t length = 0;
  size_t from = 0;
  for (size_t k = 0; k < t.inserts.size(); ++k) {
    const StatementTemplate::Insert& insert = t.inserts[k];
    std::memcpy(out + length, literal + from, insert.at - from);
    length += insert.at - from;
    from = insert.at;
    const Prefetched::Item& item = made.items[k];
    if (insert.target) {
      out[length++] = g_options.var_prefix;
      std::memcpy(out + length, item.text, item.length);
      length += item.length;
    } else {
      out[length++] = mark;
      std::memcpy(out + length, item.text, item.length);
      length += item.length;
      out[length++] = mark;
    }
  }
  std::memcpy(out + length, literal + from, t.text.size() - from);
  return length + (t.text.size() - from);
}

// Points the words of a statement put together from the split text at
// their places; false when a word is too long (split_words reports it).
bool place_words(const StatementTemplate& t, const Prefetched& made, const uint16_t* shift,
                 Statement& st) {
  for (const uint8_t i : t.words_with_inserts) {
    const StatementTemplate::Word& w = t.words[i];
    size_t length = w.literal;
    for (int k = w.first_insert; k < w.first_insert + w.insert_count; ++k)
      length += made.items[static_cast<size_t>(k)].length + (w.value ? 0u : 1u);
    if (length + 1 >= static_cast<size_t>(kTokenSizeLimit)) return false;
  }
  char* text = st.text.data();
  char** tok = st.tok + 1;
  for (const StatementTemplate::Word& w : t.words) *tok++ = text + w.start + shift[w.inserts_before];
  st.count = static_cast<int16_t>(t.words.size() + 1);
  return true;
}

// The stream moved past a statement read from its template, as the reader
// would have left it.
void move_past(const StatementTemplate& t, const LoadedSource& source, FILE* stream) {
  count_template_replay();
  ++t.replays;
#ifdef __GLIBC__
  stream->_IO_read_ptr = source.buffer + t.end;
  stream->_flags &= ~_IO_EOF_SEEN;
#else
  (void)source;
  (void)stream;
#endif
}

// Reads the statement at a template's position: the lookups in the
// reader's order, the text put together from the template. When a lookup
// fails, a return becomes pending or the text comes near the buffer's
// length, the reader reads the statement, taking the lookups made.
int replay(const StatementTemplate& t, LoadedSource& source, FILE* stream, Statement& st) {
  char out[2 * kStatementBuffer + 16];
  Prefetched made;
  size_t length = 0;
  size_t from = 0;
  bool read_by_reader = false;
  // A value quote inside a value would move the boundaries of the values.
  bool marks_in_values = false;
  // The words put in place as the text is put together.
  const bool in_place = t.words_known && !g_echo_on;
  const char* literal = in_place ? t.split_text.data() : t.text.data();
  const char mark = in_place ? 0 : kValueQuote;
  std::array<uint16_t, kMaxInserts + 1> shift;
  shift[0] = 0;

  for (const StatementTemplate::Insert& insert : t.inserts) {
    const size_t literal_length = insert.at - from;
    std::memcpy(out + length, literal + from, literal_length);
    length += literal_length;
    from = insert.at;
    const size_t start = length;
    Prefetched::Item& item = made.items[static_cast<size_t>(made.count++)];
    if (insert.target) {
      out[length++] = g_options.var_prefix;
      item.text = out + length;
      item.failed = insert.path.normalize(out + length, item.length) != 0;
      length += item.length;
    } else {
      out[length++] = mark;
      item.text = out + length;
      item.failed = insert.path.read_expand(out + length, kStatementBuffer, item.length) != 0;
      marks_in_values = marks_in_values || std::memchr(out + length, kValueQuote, item.length);
      length += item.length;
      out[length++] = mark;
    }
    shift[static_cast<size_t>(made.count)] =
        static_cast<uint16_t>(shift[static_cast<size_t>(made.count - 1)] + (length - start));
    if (item.failed || g_pending_return || length + 8 >= kStatementBuffer) {
      read_by_reader = true;
      break;
    }
  }
  if (read_by_reader || length + (t.text.size() - from) + 8 >= kStatementBuffer) {
    const PrefetchScope scope(made);
    Reader reader(stream, st.text.data());
    return read_with(reader, st);
  }
  std::memcpy(out + length, literal + from, t.text.size() - from);
  length += t.text.size() - from;
  move_past(t, source, stream);
  if (in_place && !marks_in_values) {
    std::memcpy(st.text.data(), out, length);
    st.text[length] = 0;
    if (place_words(t, made, shift.data(), st)) {
      st.tok[0] = identification_text();
      st.tok[st.count] = g_empty_text;
      // Its words stand where the template says.
      st.from_template = &t;
      return 0;
    }
  }
  if (in_place) length = assemble(t, t.text.data(), made, kValueQuote, out);
  std::memcpy(st.text.data(), out, length);
  st.text[length] = 0;
  if (g_echo_on) echo_line(st.text.data(), length);
  int status = 0;
  if (t.plain_words && !marks_in_values)
    split_in_place(st.text.data(), st.count, st.tok);
  else
    status = split_words(st.text.data(), st.count, st.tok);
  if (st.count == 0) return status;
  st.tok[0] = identification_text();
  st.tok[st.count] = g_empty_text;
  return 0;
}

}  // namespace

int read_statement(FILE* stream, Statement& st) {
  st.from_template = nullptr;
  st.text[0] = 0;
  g_raw[0] = 0;
  g_raw_length = 0;
  g_ctx.redirection_target.clear();
  if (!g_ctx.current_output) g_ctx.current_output = g_ctx.base_output;
  if (!stream || g_pending_return) return 0;
  clear_statement_state();
  st.tok[0] = g_empty_text;
  LoadedSource* source = nullptr;
  // (A file held whole is looked at for changes even without templates.)
  long offset = whole_file_offset(stream, source);
  if (!g_fast_paths) offset = -1;
  const StatementTemplate* known = offset >= 0 ? find_template(*source, offset) : nullptr;
  if (known && known->options.are_current()) {
    if (!known->unfit) return replay(*known, *source, stream, st);
    Reader reader(stream, st.text.data());
    return read_with(reader, st);
  }
  Recording recording;
  Reader reader(stream, st.text.data(), offset >= 0 ? &recording : nullptr);
  const int status = read_with(reader, st);
  if (offset >= 0 && status == 0 && st.count > 0 && (recording.complete || recording.unfit) &&
      source->whole()) {
    recording.end = stream->_IO_read_ptr - source->buffer;
    keep_template(*source, offset, template_of(recording));
  }
  return status;
}

bool skip_plain_statement(FILE* stream, bool (*wanted)(const StatementTemplate&)) {
  if (!stream || !g_fast_paths || g_echo_on) return false;
  LoadedSource* source = nullptr;
  const long offset = whole_file_offset(stream, source);
  const StatementTemplate* t = offset >= 0 ? find_template(*source, offset) : nullptr;
  if (!t || t->unfit || !t->options.are_current() || !t->inserts.empty() || !wanted(*t))
    return false;
  move_past(*t, *source, stream);
  return true;
}

bool skip_empty_statement(FILE* stream) {
  return skip_plain_statement(
      stream, [](const StatementTemplate& t) { return t.words_known && t.words.empty(); });
}

int read_variable_reference(FILE* stream, char* name, int depth) {
  Reader reader(stream, nullptr);
  try {
    return reader.read_reference(name, depth);
  } catch (StatementAbandoned&) {
    return -1;
  }
}

int read_bracket_expression(FILE* stream, char* value) {
  Reader reader(stream, nullptr);
  try {
    return reader.read_bracket(value);
  } catch (StatementAbandoned&) {
    return -1;
  }
}

}  // namespace vorn
