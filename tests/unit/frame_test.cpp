// The error line formats, the argument rules, constraint lines, file names
// in locations, word equality and option match.
#include <gtest/gtest.h>

#include <string>

#include "engine/commands/context.h"
#include "engine/frame/errors.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"

namespace vorn {
namespace {

// Runs report_error at the prompt and returns the line it printed.
std::string error_line(const char* format, const char* argument) {
  // An error already reported makes report_error return 0 without printing, so the flags are
  // cleared first. With no source set, the line ends in "( From : console )".
  g_errors = ErrorFlags{};
  g_ctx.source = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_THROW(report_error(format, argument, 3), RecoveryJump);
  return testing::internal::GetCapturedStderr();
}

TEST(ReportError, ArgumentRules) {
  struct Case {
    const char* format;
    const char* argument;
    const char* line;
  };
  // Nineteen letters are printed whole, while 25 are cut to the first 12 plus " (etc.)", which is
  // 19 characters again. An empty argument becomes "(null)", and the bytes 0x01 and 0xE9 each
  // become "?".
  const Case cases[] = {
      {"Unknown command '%s'", "foo", "!? - Unknown command 'foo' ( From : console )\n"},
      {"File '%s' not found", "abcdefghijklmnopqrstuvwxy",
       "!? - File 'abcdefghijkl (etc.)' not found ( From : console )\n"},
      {"File '%s' not found", "abcdefghijklmnopqrs",
       "!? - File 'abcdefghijklmnopqrs' not found ( From : console )\n"},
      {"File '%s' not found", "", "!? - File '(null)' not found ( From : console )\n"},
      {"File '%s' not found", "a\x01" "b\xe9", "!? - File 'a?b?' not found ( From : console )\n"},
      // Without an argument the text is printed as it stands, % included.
      {"100% done %s", nullptr, "!? - 100% done %s ( From : console )\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_line(c.format, c.argument), c.line) << c.format;
}

TEST(ReportError, OnlyTheFirstErrorOfAStatementCounts) {
  // error_line clears the flags only before its call, so the error it reports is still marked when
  // the second report comes.
  error_line("first", nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(report_error("second", nullptr, 0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  g_errors = ErrorFlags{};
}

TEST(ReportError, PendingReturnIgnoresErrors) {
  // This flag is global and must be put back to false, or report_error would stay silent in tests
  // that run afterwards.
  g_pending_return = true;
  EXPECT_EQ(report_error("x", nullptr, 0), 0);
  g_pending_return = false;
}

TEST(CheckLimit, PassesBelowTheLimitAndReportsAtIt) {
  // With a limit of 64 the value 62 passes and 63 already reports, so the highest accepted value
  // is the limit minus two.
  EXPECT_EQ(check_limit(62, 64, "arg count"), 0);
  g_ctx.source = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_THROW(check_limit(63, 64, "arg count"), RecoveryJump);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "!? - Constraint: arg count exceeded ( From : console )\n ");
}

TEST(ShortFileName, LastComponentLowerCaseCutTo16) {
  EXPECT_STREQ(short_file_name(""), "console");
  EXPECT_STREQ(short_file_name("/home/u/MAIN.S"), "main.s");
  EXPECT_STREQ(short_file_name("c:\\vorn\\LIB.S"), "lib.s");
  // The extension gets no special treatment: the first 16 of these 23 characters are kept and ".s"
  // is lost.
  EXPECT_STREQ(short_file_name("averyveryverylongname.s"), "averyveryverylon");
}

TEST(Options, WordEqualityAndOptionMatch) {
  EXPECT_TRUE(word_equal(nullptr, nullptr));
  EXPECT_FALSE(word_equal("a", nullptr));
  EXPECT_TRUE(word_equal("set", "set"));
  EXPECT_FALSE(word_equal("set", "SET"));
  EXPECT_TRUE(option_match("-lis", "-lis"));
  EXPECT_TRUE(option_match("-listing", "-lis"));
  EXPECT_FALSE(option_match("-li", "-lis"));
  EXPECT_FALSE(option_match("/lis", "-lis"));
}

TEST(Options, DefaultsFillOnlyEmptyFields) {
  DefineOptions saved = g_options;
  g_options.loop_word.clear();
  g_options.prompt.clear();
  engine_define(6, "my>");
  fill_option_defaults(false);
  EXPECT_EQ(g_options.loop_word, "loop");
  EXPECT_EQ(g_options.loop_end_word, "endloop");
  EXPECT_EQ(g_options.prompt, "my> ");
  // With true the prompt is overwritten even though it was set: "my> " gives way to the default.
  fill_option_defaults(true);
  EXPECT_EQ(g_options.prompt, "vorn> ");
  engine_define(0, "repeat");
  EXPECT_EQ(g_options.loop_end_word, "endrepeat");
  g_options = saved;
}

}  // namespace
}  // namespace vorn
