// The statement reader over string streams: statements and their words,
// quoting, expansion, continuation, comments, the special first words,
// limits; word splitting and the word helpers; characters, words, line
// numbers and tracked files of the source streams.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/commands/context.h"
#include "engine/frame/errors.h"
#include "engine/frame/paths.h"
#include "engine/frame/workfiles.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/vars/store.h"

namespace vorn {
namespace {

using Words = std::vector<std::string>;

// The statement the tests read into.
Statement g_statement;

// A text as a read-only stream.
class TextStream {
 public:
  // The stream reads straight from text_, so the object has to live as long as the stream is in
  // use.
  explicit TextStream(std::string text) : text_(std::move(text)) {
    stream_ = fmemopen(text_.data(), text_.size(), "r");
  }
  // Closes the stream unless release was called. A test whose stream the engine has closed must
  // call it, or the same stream would be closed twice.
  ~TextStream() {
    if (stream_) std::fclose(stream_);
  }
  // A copy would hold the same stream and close it a second time, and its stream would still read
  // the text of the first object.
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;
  FILE* get() const { return stream_; }
  // The stream was closed by the engine.
  void release() { stream_ = nullptr; }

 private:
  std::string text_;
  FILE* stream_ = nullptr;
};

class ReaderTest : public testing::Test {
 protected:
  // The reader works on globals, so they are set to a known state here. Without a source the error
  // lines end in "From : console" and not in a file name and line, and a pending return left over
  // would make read_statement read nothing.
  void SetUp() override {
    saved_options_ = g_options;
    store_init();
    g_errors = ErrorFlags{};
    g_pending_return = false;
    g_ctx.source = nullptr;
    g_echo_on = false;
  }
  void TearDown() override {
    g_options = saved_options_;
    g_ctx.source = nullptr;
    g_errors = ErrorFlags{};
  }

  static void store(const char* name, const char* value) { ASSERT_EQ(var_store(name, value), 0); }

  // Entry 0 is not a word of the statement, and count includes it: "echo a" gives a count of 3
  // with its words in entries 1 and 2.
  static Words words() {
    Words out;
    for (int i = 1; i < g_statement.count; ++i) out.emplace_back(g_statement.tok[i]);
    return out;
  }

  // Reads every statement of the text; statements without words are kept
  // as empty lists. Stops at the end of input.
  static std::vector<Words> statements(const std::string& text) {
    TextStream in(text);
    std::vector<Words> out;
    // The bound keeps a reader that does not report the end of input from hanging the test.
    for (int guard = 0; guard < 100; ++guard) {
      int r = read_statement(in.get(), g_statement);
      // At the end of input the unfinished statement is dropped, so a last line without a line end
      // does not appear in the result.
      if (r == -1) break;
      EXPECT_EQ(r, 0) << text;
      out.push_back(words());
      // The entry after the last word has to be an empty text, so code that walks the words
      // without the count finds an end.
      EXPECT_STREQ(g_statement.tok[g_statement.count], "");
    }
    return out;
  }

  // Reads the first statement, which must end in an error; returns the
  // error line.
  static std::string error_of(const std::string& text) {
    TextStream in(text);
    // The report goes to stderr before the jump, so the capture has to begin before the read and
    // be fetched after it, also because only one capture may run at a time.
    testing::internal::CaptureStderr();
    EXPECT_THROW(read_statement(in.get(), g_statement), RecoveryJump)
        << text;
    // The error leaves its flags set; they are cleared so that the next read in the same test
    // starts as if nothing had happened.
    g_errors = ErrorFlags{};
    return testing::internal::GetCapturedStderr();
  }

  DefineOptions saved_options_;
};

TEST_F(ReaderTest, StatementsAndWords) {
  struct Case {
    const char* text;
    std::vector<Words> expected;
  };
  // A semicolon or a line end closes a statement unless it is protected. '~' takes away the
  // meaning of the character after it, so "a~;b" is one word, and before a line end, even with
  // blanks and a comment between, it joins the next line. For else the rest of the line is thrown
  // away, and "elsewhere" matches by its first letters. After loop the rest of the line becomes
  // the next statement. Operators are split off after set but not after echo, and the sign in "=
  // -1" stays with its number.
  const Case cases[] = {
      {"echo a;echo b\n", {{"echo", "a"}, {"echo", "b"}}},
      {"echo 'a;b'\n", {{"echo", "'a;b'"}}},
      // Double quotes do not protect ';' from the reader.
      {"echo \"a;b\"\n", {{"echo", "\"a"}, {"b", "\""}}},
      {"  \techo   a\tb  \n", {{"echo", "a", "b"}}},
      {"echo 'a b' \"c d\" x\n", {{"echo", "'a b'", "\"c d\"", "x"}}},
      {"echo a.b x=1 -opt\n", {{"echo", "a.b", "x=1", "-opt"}}},
      {"echo a # note\n", {{"echo", "a"}}},
      {"echo a # note ; echo b\n", {{"echo", "a"}}},
      {"# only a comment\n", {{}}},
      {"\n\n", {{}, {}}},
      {"echo a ~\nb\n", {{"echo", "a", "b"}}},
      {"echo a~;b\n", {{"echo", "a;b"}}},
      {"echo a ~   # note\n b\n", {{"echo", "a", "b"}}},
      {"echo 'open\nnext\n", {{"echo", "'open"}, {"next"}}},
      {"else if x\nnext\n", {{"else"}, {"next"}}},
      {"elsewhere foo\n", {{"else"}}},
      {"else;echo b\nnext\n", {{"else"}, {"next"}}},
      {"loop while x\n", {{"loop"}, {"while", "x"}}},
      {"echo a\r\necho b\r\n", {{"echo", "a"}, {"echo", "b"}}},
      // The last line without a line end is not run.
      {"echo a\nexit", {{"echo", "a"}}},
      {"echo [1+2]\n", {{"echo", "3"}}},
      // The line end that ends a bracket does not end the statement.
      {"echo [1+2\n x\n", {{"echo", "3", "x"}}},
      {"set $n+1\n", {{"set", "$n", "+", "1"}}},
      {"set $n = -1\n", {{"set", "$n", "=", "-1"}}},
      {"echo a-b+c\n", {{"echo", "a-b+c"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(statements(c.text), c.expected) << c.text;
}

TEST_F(ReaderTest, InsertedValuesStayOneWord) {
  // The values cover a blank inside, a plain number, nothing at all, and an index that forms the
  // name of another variable, a2.
  store("x", "hello world");
  store("n", "3");
  store("e", "");
  store("i", "2");
  store("a2", "second");
  const struct {
    const char* text;
    Words expected;
  } cases[] = {
      {"echo $x\n", {"echo", "hello world"}},
      {"echo file$n-x\n", {"echo", "file", "3", "-x"}},
      {"echo a $e b\n", {"echo", "a", "", "b"}},
      {"echo \"$x\"\n", {"echo", "\"hello world\""}},
      {"echo '$x'\n", {"echo", "'$x'"}},
      {"echo $a($i)\n", {"echo", "second"}},
      {"echo [$n*2]\n", {"echo", "6"}},
      // A reference at the start of the statement gives several words.
      {"$x\n", {"hello", "world"}},
      {"$x again\n", {"hello", "world", "again"}},
      // The assignment target is kept as a name.
      {"set $y = $x\n", {"set", "$y", "=", "hello world"}},
      {"unset $x\n", {"unset", "$x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(statements(c.text), std::vector<Words>{c.expected}) << c.text;
}

TEST_F(ReaderTest, CaseFoldingStopsInsideDoubleQuotes) {
  g_options.case_folding = true;
  // Unquoted words are folded to lower case. The text in double quotes and the 'D' in single
  // quotes both keep their case.
  EXPECT_EQ(statements("ECHO A \"B C\" 'D'\n"),
            (std::vector<Words>{{"echo", "a", "\"B C\"", "'D'"}}));
}

TEST_F(ReaderTest, BracesWithTheBraceOption) {
  // With the option on, braces protect a semicolon, a line end and inner pairs of braces, and the
  // outer pair stays part of the word.
  g_options.brace_quoting = true;
  const struct {
    const char* text;
    std::vector<Words> expected;
  } cases[] = {
      {"echo {a; b\nc} d\n", {{"echo", "{a; b\nc}", "d"}}},
      {"echo {a {b}}\n", {{"echo", "{a {b}}"}}},
      // What follows the closing brace keeps its meaning.
      {"echo {a};echo b\n", {{"echo", "{a}"}, {"echo", "b"}}},
      {"echo {a}# note\n", {{"echo", "{a}"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(statements(c.text), c.expected) << c.text;
  // A line end does not close an open brace, so the reader goes on to the end of the input before
  // it reports the missing one.
  EXPECT_EQ(error_of("echo {a\nb\n"), "!? - Missing '}' quote mark ( From : console )\n");
}

TEST_F(ReaderTest, Limits) {
  // Builds one w and sixty more, 61 words, the most a statement can hold. The 62nd raises the
  // constraint.
  std::string words61 = "w";
  for (int i = 2; i <= 61; ++i) words61 += " w";
  EXPECT_EQ(statements(words61 + "\n")[0].size(), 61u);
  EXPECT_EQ(error_of(words61 + " w\n"),
            "!? - Constraint: arg count exceeded ( From : console )\n ");
  // A word may have 118 characters, and one more is refused. For the much longer texts below, the
  // place decides which limit is named: the first word, a later one, a quoted string or a variable
  // name. These constraint lines end in a line end and a blank, the other errors in a line end
  // alone.
  EXPECT_EQ(statements("echo " + std::string(118, 'a') + "\n")[0][1].size(), 118u);
  EXPECT_EQ(error_of("echo " + std::string(119, 'a') + "\n"),
            "!? - Constraint: token size exceeded ( From : console )\n ");
  EXPECT_EQ(error_of(std::string(1100, 'a') + "\n"),
            "!? - Constraint: input token exceeded ( From : console )\n ");
  EXPECT_EQ(error_of("echo " + std::string(1100, 'a') + "\n"),
            "!? - Constraint: input string exceeded ( From : console )\n ");
  EXPECT_EQ(error_of("echo '" + std::string(1100, 'a') + "'\n"),
            "!? - Constraint: quoted string exceeded ( From : console )\n ");
  EXPECT_EQ(error_of("echo $" + std::string(130, 'a') + "\n"),
            "!? - Constraint: variable name exceeded ( From : console )\n ");
  // References nested deeper than a name can be long end in the constraint.
  std::string deep = "echo $a";
  for (int i = 0; i < 5000; ++i) deep += "($a";
  EXPECT_EQ(error_of(deep + "\n"), "!? - Constraint: variable name exceeded ( From : console )\n ");
}

TEST_F(ReaderTest, Errors) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"echo $nothing\n", "!? - No such variable 'nothing' ( From : console )\n"},
      {"$nothing\n", "!? - No such variable 'nothing' ( From : console )\n"},
      {"echo $a(x)\n", "!? - Misplaced '$' in variable expression ( From : console )\n"},
      {"set $x = a > b\n", "!? - Illegal output redirection ( From : console )\n"},
      {"set $x = a | b\n", "!? - Illegal output redirection ( From : console )\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.line) << c.text;
  // With i defined the reference inside the parentheses can be resolved, so the missing ')' is
  // what gets reported.
  store("i", "1");
  EXPECT_EQ(error_of("echo $a($i x\n"),
            "!? - Missing ')' in variable expression ( From : console )\n");
}

TEST_F(ReaderTest, AfterAnErrorTheNextStatementStartsOnTheNextLine) {
  // The second statement stands on the same line as the error. The reader has to drop it along
  // with the rest of the line, or it would run after the recovery.
  TextStream in("echo $nothing; echo skipped\necho next\n");
  testing::internal::CaptureStderr();
  EXPECT_THROW(read_statement(in.get(), g_statement), RecoveryJump);
  testing::internal::GetCapturedStderr();
  g_errors = ErrorFlags{};
  ASSERT_EQ(read_statement(in.get(), g_statement), 0);
  EXPECT_EQ(words(), (Words{"echo", "next"}));
}

TEST_F(ReaderTest, PendingReturnReadsNothing) {
  TextStream in("echo a\n");
  g_pending_return = true;
  // The 5 is a mark: with a return pending the call succeeds without touching the statement or the
  // stream.
  g_statement.count = 5;
  EXPECT_EQ(read_statement(in.get(), g_statement), 0);
  EXPECT_EQ(g_statement.count, 5);
  g_pending_return = false;
  // A null stream is no error either and gives 0, not the -1 of an input that has ended.
  EXPECT_EQ(read_statement(nullptr, g_statement), 0);
}

TEST_F(ReaderTest, CompletedStatementCarriesTheIdentificationLine) {
  TextStream in("echo a\nloop\n");
  ASSERT_EQ(read_statement(in.get(), g_statement), 0);
  // Entry 0 tells whether the reader came to the end of the statement. After loop it stops early,
  // since what follows on the line is read as a statement of its own, so the entry is empty.
  EXPECT_STREQ(g_statement.tok[0], kIdentLine);
  ASSERT_EQ(read_statement(in.get(), g_statement), 0);
  EXPECT_STREQ(g_statement.tok[0], "");
}

TEST_F(ReaderTest, StatementEchoListsPrintableText) {
  char name[] = "/tmp/vorn_echo_XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  FILE* out = fdopen(fd, "w+");
  // The old stream is kept and put back before the temporary one is closed; otherwise the global
  // would point to a closed stream for later tests.
  FILE* saved = g_echo_stream;
  g_echo_stream = out;
  g_echo_on = true;
  store("x", "v");
  // The reference is listed as its value, v, with no marks around it, while the quotes typed
  // around q are kept. The x after else is thrown away and not listed.
  statements("echo $x 'q'\n# note\nloop\nelse x\n");
  g_echo_on = false;
  g_echo_stream = saved;
  std::rewind(out);
  char buffer[256] = {};
  // One byte fewer than the buffer is read, and the text is then built from the length that came
  // back.
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
  std::fclose(out);
  unlink(name);
  // The comment line is listed, then its empty statement; so is the empty
  // rest of the loop line.
  EXPECT_EQ(std::string(buffer, n), "echo v 'q'\n# note\n\nloop\n\nelse\n");
}

// ---------------------------------------------------------------------------
// Word splitting and the word helpers.

Words split(std::string text) {
  // The zero fill ends the copied text. The copy has no length check of its own, so a text passed
  // here has to fit the buffer.
  char buffer[kStatementBuffer + 8] = {};
  std::memcpy(buffer, text.data(), text.size());
  int16_t count = 0;
  char* tok[kVectorEntries + 1] = {};
  EXPECT_EQ(split_words(buffer, count, tok), 0);
  Words out;
  // The words start at entry 1, as in a statement, and are copied into strings because the buffer
  // goes away on return.
  for (int i = 1; i < count; ++i) out.emplace_back(tok[i]);
  return out;
}

TEST(SplitWords, Cases) {
  // This character marks where an inserted value begins and ends, which is how a value with blanks
  // stays one word.
  const std::string vq(1, kValueQuote);
  const struct {
    std::string text;
    Words expected;
  } cases[] = {
      {"a b\tc\n", {"a", "b", "c"}},
      {"", {}},
      {"ab\"cd ef\"gh", {"ab", "\"cd ef\"", "gh"}},
      {"'open to the end", {"'open to the end"}},
      {"x {a {b} c}y", {"x", "{a {b} c}", "y"}},
      {"file" + vq + "3" + vq + ".txt", {"file", "3", ".txt"}},
      {vq + vq, {""}},
      {vq + "a b" + vq + "c", {"a b", "c"}},
      {"\"a " + vq + "b c" + vq + "\"", {"\"a b c\""}},
      {",;:", {",;:"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split(c.text), c.expected) << c.text;
}

TEST(SplitWords, UnclosedBraceIsReported) {
  // An open brace is an error here, unlike an open quote. The report names the string and not a
  // quote mark, which sets it apart from the message of the statement reader.
  char text[kStatementBuffer] = "echo {a b";
  int16_t count = 0;
  char* tok[kVectorEntries + 1] = {};
  g_ctx.source = nullptr;
  g_errors = ErrorFlags{};
  testing::internal::CaptureStderr();
  EXPECT_THROW(split_words(text, count, tok), RecoveryJump);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "!? - Missing '}' in string ( From : console )\n");
  g_errors = ErrorFlags{};
}

TEST(SplitWords, QuotedWordsNeverGrowPastTheBuffer) {
  // The text ends up as 334 repeats of three characters, 1002 in all. Each repeat splits into two
  // words, a and '', so the separated words need more room than the text had.
  std::string text;
  while (text.size() < 1000) text += "a''";
  g_ctx.source = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_THROW(split(text), RecoveryJump);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "!? - Constraint: string length exceeded ( From : console )\n ");
}

// One outer pair goes, and only if both ends match. A lone quote and a mixed pair stay as they
// are, and "''x''" keeps its inner quotes.
TEST(WordHelpers, StripQuotes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"'a b'", "a b"}, {"\"x\"", "x"}, {"{y}", "y"}, {"''", ""},   {"'", "'"},
      {"'a\"", "'a\""}, {"''x''", "'x'"}, {"plain", "plain"}, {"{z'", "{z'"},
  };
  for (const auto& c : cases) {
    char buffer[64];
    // The quotes are taken off in place, so the literal has to be copied into writable memory
    // first.
    std::strcpy(buffer, c.in);
    strip_quotes(buffer);
    EXPECT_STREQ(buffer, c.out) << c.in;
  }
}

TEST(WordHelpers, JoinTokens) {
  char w0[] = "zero", w1[] = "one", w2[] = "two", w3[] = "three", empty[] = "";
  char* tok[] = {w0, w1, w2, w3, empty};
  char out[kStatementBuffer];
  // The arguments are the number of entries, the entries and the index to start from; the words
  // are joined by single blanks.
  join_tokens(4, tok, 1, out);
  EXPECT_STREQ(out, "one two three");
  join_tokens(4, tok, 0, out);
  EXPECT_STREQ(out, "zero one two three");
  // A start equal to the count gives an empty text, but a start beyond it leaves the output alone.
  // The word "kept" is put there first to show that.
  join_tokens(4, tok, 4, out);
  EXPECT_STREQ(out, "");
  std::strcpy(out, "kept");
  join_tokens(4, tok, 5, out);
  EXPECT_STREQ(out, "kept");
}

// ---------------------------------------------------------------------------
// Source streams.

TEST(SourceStream, CarriageReturnsAreDropped) {
  // Reading both texts in step shows that they give the same characters up to and including the -1
  // at the end.
  TextStream crlf("a\r\nb\r\n"), lf("a\nb\n");
  for (;;) {
    int a = next_char(crlf.get()), b = next_char(lf.get());
    EXPECT_EQ(a, b);
    // Stopping when either stream ends keeps the loop finite even if the two disagree.
    if (a == -1 || b == -1) break;
  }
  EXPECT_EQ(next_char(nullptr), -1);
}

TEST(SourceStream, PushBack) {
  TextStream in("xy");
  int c = next_char(in.get());
  push_back_char(c, in.get());
  EXPECT_EQ(next_char(in.get()), 'x');
  EXPECT_EQ(next_char(in.get()), 'y');
  EXPECT_EQ(next_char(in.get()), -1);
  // Pushing back the end value has no effect, so a caller may return whatever it got from
  // next_char without testing it.
  push_back_char(-1, in.get());
  EXPECT_EQ(next_char(in.get()), -1);
}

TEST(SourceStream, NextWord) {
  // The result is the number of line ends passed before the word, or -1 if the input ended during
  // or before it.
  char word[kMaxWordChars + 2];
  {
    TextStream in("   callpoint: main\n");
    EXPECT_EQ(next_word(in.get(), word), 0);
    EXPECT_STREQ(word, "callpoint:");
    EXPECT_EQ(next_word(in.get(), word), 0);
    EXPECT_STREQ(word, "main");
  }
  {
    TextStream in("   callpoint: main");
    EXPECT_EQ(next_word(in.get(), word), 0);
    // The word is filled in although the result is -1, so a caller that looks at the result alone
    // would lose the last word of the input.
    EXPECT_EQ(next_word(in.get(), word), -1);
    EXPECT_STREQ(word, "main");
  }
  {
    TextStream in("\n\n\tnext\r\nafter\r\n");
    // Two line ends come before next, so the result is 2. The one after it is left for the
    // following call, which returns 1 for after. Carriage returns are not counted.
    EXPECT_EQ(next_word(in.get(), word), 2);
    EXPECT_STREQ(word, "next");
    EXPECT_EQ(next_word(in.get(), word), 1);
    EXPECT_STREQ(word, "after");
    EXPECT_EQ(next_word(in.get(), word), -1);
    EXPECT_STREQ(word, "");
  }
  {
    // A run of 200 letters is not an error: the first 118 are returned and the other 82 come as
    // the next word.
    TextStream in(std::string(200, 'w') + "\n");
    EXPECT_EQ(next_word(in.get(), word), 0);
    EXPECT_EQ(std::strlen(word), 118u);
    EXPECT_EQ(next_word(in.get(), word), 0);
    EXPECT_EQ(std::strlen(word), 82u);
  }
}

class LineTest : public ReaderTest {};

TEST_F(LineTest, LineOfTheStatementJustRead) {
  // The third line is empty and gives a statement without words, which the loop skips but the line
  // count includes. The f has no line end and is not returned, so the last number is 4.
  TextStream in("a\nb;c\r\n\r\nd ; e\nf");
  g_ctx.source = in.get();
  std::vector<int> lines;
  while (read_statement(in.get(), g_statement) != -1) {
    if (g_statement.count > 1) lines.push_back(current_line());
  }
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 2, 4, 4}));
  // Once an error has been reported the line is given as 0, the same as with no source at all.
  g_errors.reported = true;
  EXPECT_EQ(current_line(), 0);
  g_errors.reported = false;
  g_ctx.source = nullptr;
  EXPECT_EQ(current_line(), 0);
  EXPECT_EQ(source_tell(), 0);
}

TEST_F(LineTest, ErrorsNameTheStatementsOwnLine) {
  TextStream in("echo a\necho b\necho $nothing\necho d\n");
  g_ctx.source = in.get();
  g_ctx.source_name = "lines.s";
  for (int i = 0; i < 2; ++i) read_statement(in.get(), g_statement);
  testing::internal::CaptureStderr();
  EXPECT_THROW(read_statement(in.get(), g_statement), RecoveryJump);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "!? - No such variable 'nothing' ( lines.s : 3 )\n");
  // The report closed the source stream.
  EXPECT_EQ(g_ctx.source, nullptr);
  // Without this the destructor would close the stream a second time.
  in.release();
  g_ctx.source_name.clear();
}

TEST_F(LineTest, PositionsInABoundProgramAreRelativeToTheScript) {
  // The six letters of BINARY stand for the program in front of the script, and the offset is 6 to
  // match. It applies because the source name equals the program path.
  TextStream in("BINARYecho a\necho b\n");
  const std::string saved_program = g_paths.program;
  g_paths.program = "/bin/prog";
  g_ctx.source_name = "/bin/prog";
  g_bound_offset = 6;
  g_ctx.source = in.get();
  source_seek(0);
  EXPECT_EQ(source_tell(), 0);
  EXPECT_EQ(next_char(in.get()), 'e');
  // Position 7 of the script is byte 13 of the stream, just past "echo a" and its line end. The
  // line is counted from the start of the script too, which makes it 2.
  source_seek(7);
  ASSERT_EQ(read_statement(in.get(), g_statement), 0);
  EXPECT_EQ(words(), (Words{"echo", "b"}));
  EXPECT_EQ(current_line(), 2);
  // Another file is not shifted.
  g_ctx.source_name = "other.s";
  source_seek(0);
  EXPECT_EQ(next_char(in.get()), 'B');
  g_bound_offset = 0;
  g_paths.program = saved_program;
  g_ctx.source_name.clear();
  g_ctx.source = nullptr;
}

// Seeks inside the bytes already buffered, outside them, and after a
// pushed-back byte that differs from the one read, in a file larger than
// the stream's buffer: each lands on the right byte.
TEST_F(LineTest, SeeksLandOnTheRightByteInAndOutsideTheBuffer) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // The letters repeat after 26 bytes, so a seek that misses by a few bytes reads a different one:
  // position 10000 holds 'q' and 9990 holds 'g'.
  auto byte_at = [](long i) { return static_cast<int>('a' + i % 26); };
  for (long i = 0; i < 50000; ++i) std::fputc(byte_at(i), f);
  std::rewind(f);
  g_ctx.source = f;
  // The targets go a little back, a little forward and far away in both directions, and end on the
  // last byte, after which the second read has to give -1.
  for (long target : {10000L, 9990L, 10001L, 100L, 30000L, 29999L, 0L, 49999L}) {
    source_seek(static_cast<int32_t>(target));
    EXPECT_EQ(source_tell(), target);
    EXPECT_EQ(next_char(f), byte_at(target)) << target;
    EXPECT_EQ(next_char(f), target + 1 < 50000 ? byte_at(target + 1) : -1) << target;
  }
  source_seek(20000);
  next_char(f);
  push_back_char('#', f);  // not the byte read: glibc keeps it apart
  source_seek(19990);
  EXPECT_EQ(next_char(f), byte_at(19990));
  // Position 50000 is just past the last byte. The seek itself is accepted, and the read after it
  // reports the end.
  source_seek(50000);
  EXPECT_EQ(next_char(f), -1);
  source_seek(5);  // the end-of-file indicator goes with the seek
  EXPECT_EQ(next_char(f), byte_at(5));
  g_ctx.source = nullptr;
  std::fclose(f);
}

TEST_F(LineTest, FailedSeekClosesTheSourceAndJumps) {
  TextStream in("echo a\n");
  g_ctx.source = in.get();
  // A position before the start cannot be reached. The engine closes the source before it jumps,
  // so the test has to release the stream.
  EXPECT_THROW(source_seek(-5), RecoveryJump);
  EXPECT_EQ(g_ctx.source, nullptr);
  in.release();
}

TEST(TrackedFiles, AtMostEightOpen) {
  char dir[] = "/tmp/vorn_tracked_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // Files left open by other code would count towards the eight, so the test begins with none.
  close_tracked_from(0);
  std::vector<FILE*> files;
  for (int i = 0; i < 8; ++i) {
    std::string name = std::string(dir) + "/f" + std::to_string(i);
    FILE* f = open_tracked(name.c_str(), "w");
    ASSERT_NE(f, nullptr);
    files.push_back(f);
  }
  EXPECT_EQ(tracked_count(), 8);
  g_ctx.source = nullptr;
  testing::internal::CaptureStderr();
  std::string ninth = std::string(dir) + "/f8";
  EXPECT_THROW(open_tracked(ninth.c_str(), "w"), RecoveryJump);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "!? - Constraint: max open files exceeded ( From : console )\n ");
  // Out of order closing fails and lowers the count; in order succeeds.
  EXPECT_EQ(close_tracked(files[0]), -1);
  EXPECT_EQ(tracked_count(), 7);
  EXPECT_EQ(close_tracked(files[6]), 0);
  EXPECT_EQ(close_tracked(nullptr), -1);
  close_tracked_from(0);
  EXPECT_EQ(tracked_count(), 0);
  // With nothing tracked any more, the file is no longer known and the close fails.
  EXPECT_EQ(close_tracked(files[1]), -1);
  // The files have to go first, since rmdir removes only an empty directory.
  for (int i = 0; i < 9; ++i) unlink((std::string(dir) + "/f" + std::to_string(i)).c_str());
  rmdir(dir);
}

TEST(TrackedFiles, NameLosesQuotesAndBlanks) {
  char dir[] = "/tmp/vorn_tracked_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  close_tracked_from(0);
  // The quotes and the blank are dropped before the file is opened, so the file that appears on
  // disk is called myfile. The test checks that name and not the one it passed.
  std::string spaced = "'" + std::string(dir) + "/my file'";
  FILE* f = open_tracked(spaced.c_str(), "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(close_tracked(f), 0);
  std::string expected = std::string(dir) + "/myfile";
  EXPECT_EQ(access(expected.c_str(), F_OK), 0);
  unlink(expected.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace vorn
