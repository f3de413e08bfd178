// echo: prints its words, an expression's value, values through a format,
// character codes and letter cases; switches statement echo on and off;
// raises a user error; hands text to the screen layer.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/commands/bound_command.h"
#include "engine/commands/commands.h"
#include "engine/commands/screen_commands.h"
#include "engine/commands/context.h"
#include "engine/commands/echo.h"
#include "engine/expr/eval.h"
#include "engine/frame/errors.h"
#include "engine/frame/file_changes.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/screen/console.h"
#include "engine/vorn.h"

namespace vorn {

namespace {

// The longest option word the expression option may be.
constexpr size_t kEvalOptionMaxChars = 5;

enum RedirectKind { kNoRedirect = 0, kPipe = 1, kCreate = 2, kAppend = 3 };

int fail(const char* message) { return report_error(message, nullptr, current_line()); }

// Words first..count-1 joined with single blanks; with `unquote` one pair
// of enclosing quotes removed.
std::string echo_text(int count, char** tok, int first, bool unquote = true) {
  char buffer[kStatementBuffer];
  buffer[0] = 0;
  if (first < count) join_tokens(count, tok, first, buffer);
  if (unquote) strip_quotes(buffer);
  return buffer;
}

// The word is the option (option match) and has nothing after its name.
bool exact_option(const char* word, const char* option) {
  return option_match(word, option) && std::strlen(word) == std::strlen(option);
}

void flush_if_console(FILE* out) {
  if (is_console_stream(out)) std::fflush(out);
}

// Writes a text and a newline.
int write_line(const std::string& text) {
  FILE* out = current_output();
  std::fwrite(text.data(), 1, text.size(), out);
  std::fputc('\n', out);
  flush_if_console(out);
  return 0;
}

// Ends the output of a row that writes no newline: at the prompt the line
// is ended all the same when it goes to the console.
int end_partial(FILE* out) {
  if (is_console_stream(out) && !g_ctx.source) std::fputc('\n', out);
  flush_if_console(out);
  return 0;
}

int write_partial(const std::string& text) {
  FILE* out = current_output();
  std::fwrite(text.data(), 1, text.size(), out);
  return end_partial(out);
}

int echo_expression(int count, char** tok) {
  char buffer[kStatementBuffer];
  join_tokens(count, tok, 3, buffer);
  if (evaluate_expression(buffer, buffer) != 0) return fail(eval_error_text());
  return write_line(buffer);
}

// printf into a string (the format is one that build_format made).
template <typename Value>
std::string format_value(const std::string& format, Value value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int n = std::snprintf(nullptr, 0, format.c_str(), value);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::snprintf(out.data(), out.size() + 1, format.c_str(), value);
#pragma GCC diagnostic pop
  return out;
}

struct FormatRow {
  const char* option;     // the option, written with "-"
  const char* conversion;
  const char* message;    // when the suffix is refused
  bool needs_words;
};

constexpr FormatRow kFormatRows[] = {
    {"-fmt", "s", "Illegal format specification", false},
    {"-int", "ld", "Illegal '-int' format", true},
    {"-hex", "lx", "Illegal '-hex' format", true},
    {"-octal", "lo", "Illegal '-octal' format", true},
    {"-float", "f", "Illegal '-float' format", true},
};

int echo_formatted(const FormatRow& row, int count, char** tok) {
  std::string format;
  if (!build_format(tok[2] + std::strlen(row.option), row.conversion, format))
    return fail(row.message);
  const std::string text = echo_text(count, tok, 3);
  const char conversion = row.conversion[std::strlen(row.conversion) - 1];
  const int32_t integer = atol32(text.c_str());
  switch (conversion) {
    case 's': return write_partial(format_value(format, text.c_str()));
    case 'd': return write_partial(format_value(format, static_cast<long>(integer)));
    case 'x':
    case 'o':
      return write_partial(
          format_value(format, static_cast<unsigned long>(static_cast<uint32_t>(integer))));
    default: return write_partial(format_value(format, std::strtod(text.c_str(), nullptr)));
  }
}

int echo_character_codes(int count, char** tok) {
  FILE* out = current_output();
  for (int i = 3; i < count; ++i) {
    char word[kStatementBuffer];
    std::snprintf(word, sizeof word, "%s", tok[i]);
    strip_quotes(word);
    std::fputc(static_cast<unsigned char>(atol32(word)), out);
  }
  return end_partial(out);
}

enum class Case { Upper, Lower, Title };

int echo_case(Case kind, int count, char** tok) {
  std::string text = echo_text(count, tok, 3);
  bool after_space = true;
  for (char& c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool upper = kind == Case::Upper || (kind == Case::Title && after_space);
    if (u < 128) c = static_cast<char>(upper ? std::toupper(u) : kind == Case::Lower ? std::tolower(u) : u);
    after_space = std::isspace(u) != 0;
  }
  return write_partial(text);
}

void close_echo_file() {
  if (g_echo_stream && g_echo_stream != console_stream() && g_echo_stream != stdout &&
      g_echo_stream != stderr)
    std::fclose(g_echo_stream);
  g_echo_stream = console_stream();
}

// The file that a dropped redirection named, opened as the echo stream.
FILE* open_echo_file(const std::string& target, bool append) {
  auto named = [&](const char* a, const char* b) {
    return word_equal(target.c_str(), a) || word_equal(target.c_str(), b);
  };
  if (named("con", "CON") || named("stdout", "STDOUT")) return console_stream();
  const char* path = target.c_str();
  if (named("nul", "NUL")) path = "/dev/null";
  if (named("stderr", "STDERR")) path = "/dev/stderr";
  note_file_changes();
  return std::fopen(path, append ? "a" : "w");
}

int echo_on() {
  if (g_redirect_kind == kPipe) return fail("Illegal output redirection");
  close_echo_file();
  if (g_redirect_kind == kCreate || g_redirect_kind == kAppend) {
    // The statement's own redirection is dropped: its file becomes the
    // statement echo stream instead.
    FILE* redirected = g_ctx.current_output;
    FILE* base = g_ctx.base_output ? g_ctx.base_output : console_stream();
    if (redirected && redirected != base && !is_console_stream(redirected) &&
        redirected != stderr)
      close_tracked(redirected);
    g_ctx.current_output = base;
    FILE* file = open_echo_file(g_ctx.redirection_target, g_redirect_kind == kAppend);
    if (file) g_echo_stream = file;
  }
  g_echo_on = true;
  return 0;
}

int echo_off() {
  close_echo_file();
  g_echo_on = false;
  return 0;
}

const char* option_name(const char* word) { return word[0] ? word + 1 : word; }

// Row 16: a host option, or plain text.
int echo_plain_or_host(int count, char** tok) {
  const char* word = tok[2];
  if (!is_option_word(word) || !hook_installed(kHookEchoOption) ||
      test_attribute(word, "float") == 1)
    return write_line(echo_text(count, tok, 2));
  const std::string text = echo_text(count, tok, 3);
  HookArgs args;
  args.text1 = option_name(word);
  args.text2 = text.c_str();
  args.count = count;
  args.tokens = tok;
  if (call_hook(kHookEchoOption, args) == 0) return 0;
  return fail("Unknown command option");
}

// echo with plain words: written as they are.
bool bound_plain_echo(const BoundCommand&, Statement& st, Outcome& outcome) {
  if (st.count > 2 && is_option_word(st.tok[2])) return false;
  outcome = go_on(write_line(echo_text(st.count, st.tok, 2)));
  return true;
}

}  // namespace

void bind_echo(BoundCommand& bound, const Statement& st) {
  // Word 2 is looked at when the statement runs: a value may be an option.
  if (word_equal(st.tok[1], "echo")) bound.fast = bound_plain_echo;
}

int cmd_echo(int count, char** tok) {
  const char* word = tok[2] ? tok[2] : g_empty_text;
  const bool with_words = count > 3;
  if (option_match(word, g_options.eval_option.c_str()) &&
      std::strlen(word) <= kEvalOptionMaxChars && with_words)
    return echo_expression(count, tok);
  for (const FormatRow& row : kFormatRows)
    if (option_match(word, row.option) && (with_words || !row.needs_words))
      return echo_formatted(row, count, tok);
  if (exact_option(word, "-ascii") && with_words) return echo_character_codes(count, tok);
  if (exact_option(word, "-upper")) return echo_case(Case::Upper, count, tok);
  if (exact_option(word, "-lower")) return echo_case(Case::Lower, count, tok);
  if (exact_option(word, "-title")) return echo_case(Case::Title, count, tok);
  if (exact_option(word, "-on") && count == 3) return echo_on();
  if (exact_option(word, "-off") && count == 3) return echo_off();
  if (exact_option(word, "-value")) return write_line(echo_text(count, tok, 3, false));
  if (option_match(word, "-err")) return fail(echo_text(count, tok, 3).c_str());
  if (option_match(word, "-scr") || option_match(word, "-cen"))
    return screen_text_output(option_name(word), echo_text(count, tok, 3).c_str());
  return echo_plain_or_host(count, tok);
}

}  // namespace vorn
