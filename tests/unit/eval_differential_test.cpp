// The engine's evaluator against the plain one: the evaluator test table,
// random texts made of the evaluator's own characters and words, and random
// well-formed expressions must give the same status, result text, message
// and number format, byte for byte.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/expr/eval.h"
#include "engine/expr/eval_internal.h"
#include "engine/expr/shapes.h"
#include "engine/frame/options.h"
#include "tests/unit/reference/plain_eval.h"

namespace vorn {
namespace {

// What one evaluation leaves behind: the status returned, the buffer, and the globals for message
// and number formats. Two runs count as equal when these five agree, so a new global written by
// the evaluator has to be added here, in run_all and in expect_same.
struct Run {
  int status;
  std::string result;
  std::string message;
  std::string format;
  std::string saved_format;
};

using Evaluator = int (*)(const char*, char*);

// Evaluates the texts one after the other as one statement does (the
// message is cleared before the first only).
std::vector<Run> run_all(Evaluator evaluate, const std::vector<std::string>& texts) {
  std::vector<Run> runs;
  eval_clear_message();
  for (const std::string& text : texts) {
    char buffer[1024];
    // Makes an evaluator that leaves the buffer alone differ from one that writes an empty result.
    std::strcpy(buffer, "untouched");
    const int status = evaluate(text.c_str(), buffer);
    // Copied now, before the next text changes the globals.
    runs.push_back({status, buffer, eval_error_text(), g_number_format, g_saved_number_format});
  }
  return runs;
}

std::string shown(const std::vector<std::string>& texts) {
  std::string all;
  // The brackets make blanks at the ends and empty texts visible in a failure.
  for (const std::string& t : texts) all += "[" + t + "] ";
  return all;
}

// Runs the plain evaluator first and the engine's second over the same list, then compares text by
// text. Both work on the same two global formats, which a fix directive can change, so these are
// put back in between; otherwise the second would start from what the first left. Afterwards they
// stay as the engine's run left them, and the next call gives that same start to both.
void expect_same(const std::vector<std::string>& texts) {
  const std::string format = g_number_format;
  const std::string saved = g_saved_number_format;
  const std::vector<Run> plain = run_all(plain::evaluate_expression, texts);
  g_number_format = format;
  g_saved_number_format = saved;
  const std::vector<Run> fast = run_all(evaluate_expression, texts);
  for (size_t i = 0; i < texts.size(); ++i) {
    // Ends this function at the first difference; the caller goes on with its next text.
    ASSERT_EQ(fast[i].status, plain[i].status) << shown(texts) << "at " << i;
    ASSERT_EQ(fast[i].result, plain[i].result) << shown(texts) << "at " << i;
    ASSERT_EQ(fast[i].message, plain[i].message) << shown(texts) << "at " << i;
    ASSERT_EQ(fast[i].format, plain[i].format) << shown(texts) << "at " << i;
    ASSERT_EQ(fast[i].saved_format, plain[i].saved_format) << shown(texts) << "at " << i;
  }
}

void expect_one(const std::string& text) { expect_same(std::vector<std::string>{text}); }

// The expressions of the evaluator's test table.
const char* const kTable[] = {
    "1+2", "7/2", "10/4", "1/3*3", "sqrt(2)*sqrt(2)", "4*atan(1)", "2.5", "-2.5",
    "3.14159*1", "2+3*4", "(2+3)*4", "2*3**2", "2**3**2", "2**-1", "1+(2*3)", "7%3",
    "-7%3", "7%0", "1/0", "7%0.5", "-2147483648%-1", "5--3", "3*-2", "--5", "-(-5)",
    "(1)-(2)", "+4", "5-^3*2", "2^3", "\"a^b\"", "0*-1", "\"abc\"", "\"ab\" & \"cd\"",
    "5 & 6", "1+2 & 3", "1 & 2 + 3", "'12' + 1", "\"a b\" & 'c'", "abc",
    "abcdefghijklmnopqrstuvwxyz", "1+2\"a+b\"", "\"abc\" eq \"abc\"", "\"abc\" eq \"Abc\"",
    "1.0 eq 1", "1 ne 1.0", "\"x\" eq 1", "2 lt 3", "3 gt 3", "3 le 3", "2 ge 3",
    "1+1 eq 2", "null + 1", "null eq 0", "2 and 1", "5 and 3", "5 or 3", "1 nand 1",
    "0 nor 0", "1 xnor 0", "6 xor 3", "65536 or 0", "32768 or 0", "1 and -1",
    "1 lt 2 and 2 lt 3", "1 or 0 and 0", "x and 1", "not 0", "not 5", "not 1 + 1",
    "not not 1", "not (not 1)", "not x", "int 2.7", "int -2.7", "int 'q'", "floor(-2.5)",
    "ceil 2.1", "sqrt 16 + 1", "-sqrt 4", "abs -3", "log10 1000", "exp 0", "cos 0 + sin 0",
    "sqrt 'a'", "sqrt(-1)", "log 0", "acos 2", "10**400", "fix2 1/3", "fix2 10/2", "fix 12",
    "1/3 fix1", "fix 1/3", "fixa", "fix", "fix0 2/3", "1 2", "1,2", "1+1,2+2", "2**31",
    "123456789012", "123456789012+1", "12345678901", "", "1+", "(1+2", "1+2)", "1)*2",
    "\"abc", "1+''", "fix2 (fix3 1/3)", "'a^b' fix1", "2 * (3 + 4)", "1.5", "-.5", ".",
    "1.2.3", "1e5", "12345678901.5", "1.123456789012345", "and", "(", "sqrt", "x", "5",
    "sqrt(2)", "not", "0.0005*1", "0.0015*1", "2.675*1", "-0.0004*1", "1e300", "0x1A+1",
    "- 5+1", "+ 1 2", "1-", "+", "'1 2' + 1", ("\x04" "5\x04 * 2"), "1 / 3 * 3 eq 0.999",
};

TEST(EvalDifferential, TheTestTable) {
  for (const char* text : kTable) expect_one(text);
  // One statement: the first message of the statement wins.
  expect_same({"1/0", "abc", "1+1"});
  expect_same({"123456789012", "1/0"});
  // The middle text has no directive, so its result and formats show what fix2 in the text before
  // it leaves behind.
  expect_same({"fix2 1/3", "1/3", "fix1 (2/3) & 1/3"});
}

TEST(EvalDifferential, UnderTheModulusOption) {
  const char saved = g_options.modulus_char;
  g_options.modulus_char = '$';
  // Texts with % stay in the list, to compare what both make of the sign that is no longer the
  // option's.
  for (const char* text : {"7$3", "7%3", "-7$3", "7$0", "(7$3)*2", "$5"}) expect_one(text);
  g_options.modulus_char = saved;
}

// Texts of random pieces, mostly malformed: every error path.
TEST(EvalDifferential, RandomPieces) {
  const char* pieces[] = {"1", "2", "0", "9", ".", "-", "+", "*", "**", "/", "%", "&", "(",
                          ")", ",", "^", "'", "\"", "\x04", " ", "not", "int", "fix",
                          "fix2", "and", "nand", "or", "xor", "xnor", "nor", "eq", "ne",
                          "lt", "le", "gt", "ge", "sqrt", "log", "log10", "abs", "floor",
                          "tanh", "cosh", "exp", "null", "a", "N", "e", "99999999999",
                          "1e5", "0.5", "2.675", "1000000", "\t"};
  // A fixed seed makes a failing text come back on the next run.
  std::mt19937 random(2024);
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 30);
  for (int round = 0; round < 6000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    // Thirty pieces of up to eleven characters could reach 330; the cut may also split a word,
    // which gives more malformed texts.
    if (text.size() > 90) text.resize(90);
    expect_one(text);
  }
}

// Random well-formed expressions: numbers of every kind, operators of
// every pass, groups, functions, signs and directives.
class ExpressionMaker {
 public:
  explicit ExpressionMaker(unsigned seed) : random_(seed) {}

  std::string make() {
    // Three levels of groups and functions at most, as each one goes down by one.
    std::string text = expression(3);
    if (chance(10)) text = "fix" + std::to_string(below(10)) + " " + text;
    return text;
  }

 private:
  // Ranges from one digit to 2147483646, plus fractions with leading zeros such as 0.0007 and
  // halves such as 12.5, where rounding is at the edge.
  std::string number() {
    switch (below(6)) {
      case 0: return std::to_string(below(10));
      case 1: return std::to_string(below(100000));
      case 2: return std::to_string(below(1000)) + "." + std::to_string(below(1000));
      case 3: return std::to_string(below(2147483647));
      case 4: return "0." + std::string(below(4), '0') + std::to_string(below(100));
      default: return std::to_string(below(50)) + ".5";
    }
  }
  // A group or a function passes depth - 1 down, so at depth 0 just a number, a quoted number or
  // null is left and the recursion ends. A sign drawn is dropped for the quoted number and for
  // null.
  std::string operand(int depth) {
    std::string sign = chance(6) ? "-" : "";
    if (depth > 0 && chance(4)) return sign + "(" + expression(depth - 1) + ")";
    if (depth > 0 && chance(8)) {
      const char* names[] = {"sqrt", "abs", "floor", "ceil", "int", "not", "log", "exp",
                             "sin", "cos", "atan", "log10", "tanh"};
      return sign + names[below(std::size(names))] + " " + operand(depth - 1);
    }
    if (chance(12)) return "'" + number() + "'";
    if (chance(20)) return "null";
    return sign + number();
  }
  // One operand and up to three pairs of operator and operand.
  std::string expression(int depth) {
    // The first five have to stay the arithmetic signs, because half of the draws below take from
    // these alone.
    const char* ops[] = {"+", "-", "*", "/", "%", "**", "&", "eq", "ne", "lt", "gt", "le",
                         "ge", "and", "or", "xor", "nand", "nor", "xnor", ","};
    std::string text = operand(depth);
    for (int n = below(4); n > 0; --n) {
      const char* op = ops[chance(2) ? below(5) : below(std::size(ops))];
      // Used on both sides; without blanks, words and numbers run together, as in 1eq2.
      const char* blank = chance(2) ? " " : "";
      text += blank + std::string(op) + blank + operand(depth);
    }
    return text;
  }
  bool chance(int one_in) { return below(one_in) == 0; }
  // n must be at least 1, or the distribution's range is invalid.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::mt19937 random_;
};

TEST(EvalDifferential, RandomExpressions) {
  ExpressionMaker maker(7);
  for (int round = 0; round < 6000; ++round) expect_one(maker.make());
}

// The same expression with other numbers in it, as a loop evaluates it:
// the later ones are answered by the compiled form of the first.
std::string with_other_numbers(const std::string& text, std::mt19937& random) {
  // Among them are neighbours of 2 to the 31st, more than ten digits, and texts that are no
  // numbers, such as 1.2.3.
  const char* numbers[] = {"0", "1", "7", "10", "255", "65536", "1001", "99999", "2147483647",
                           "2147483648", "123456789012", "0.5", "2.5", "1.0005", ".5", "5.",
                           "3.14159", "0.0001", "1.2.3", ".", "007", "12345678901"};
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const bool number = std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.';
    // A digit straight after a letter is copied, so fix2 keeps its 2. A run of digits and points
    // elsewhere is replaced as a whole: fix2 1.5+30 may become fix2 255+007.
    if (!number || (i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1])))) {
      out += text[i++];
      continue;
    }
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
      ++i;
    out += numbers[std::uniform_int_distribution<size_t>(0, std::size(numbers) - 1)(random)];
  }
  return out;
}

TEST(EvalDifferential, SameShapeOtherNumbers) {
  ExpressionMaker maker(11);
  std::mt19937 random(5);
  // Earlier tests may have replayed too, so just the difference counts.
  const long replays_before = expr::replay_count();
  const std::vector<std::string> loops = {
      "($x * 7 + $i) % 1001", "$n + 1", "$a - $b", "$a * -$b", "-$a / $b", "$a ** 2",
      "($a + $b) * ($a - $b)", "$a lt $b and $b lt 100", "not $a", "int $a / 3",
      "sqrt $a + 1", "(((($a))))", "$a", "-$a", "--$a", "$a,$b", "$a % $b % 7",
      "abs($a - 100) eq $b", "$a * 2 ** 3 - 1", "$a nand $b", "65536 or $a"};
  for (const std::string& loop : loops) {
    // Names become 1 first; with_other_numbers then changes these and the loop's own numbers, such
    // as 7 and 1001, alike. The inner search ends because the 1 put in holds no name.
    std::string text = loop;
    for (const char* name : {"$x", "$i", "$n", "$a", "$b"})
      for (size_t at = text.find(name); at != std::string::npos; at = text.find(name))
        text.replace(at, 2, "1");
    for (int round = 0; round < 300; ++round) expect_one(with_other_numbers(text, random));
  }
  for (int shape = 0; shape < 2000; ++shape) {
    const std::string text = maker.make();
    for (int round = 0; round < 6; ++round) expect_one(with_other_numbers(text, random));
  }
  // The comparisons would pass even if nothing were answered by a compiled form, so this asks that
  // more than 3000 of the 21 * 300 + 2000 * 6 = 18300 evaluations were.
  EXPECT_GT(expr::replay_count() - replays_before, 3000);
}

// Short integers, as loop counters and sums are, under several number
// formats: results that stay short, grow past ten digits, turn negative,
// are no 32-bit integers, or divide by zero.
TEST(EvalDifferential, SameShapeShortIntegers) {
  // 46341 squared is 2147488281, just above the largest 32-bit integer, 2147483647, and 3037000500
  // squared is just above the largest signed 64-bit one.
  const char* numbers[] = {"0", "1", "2", "3", "9", "10", "007", "46341", "65535", "99999",
                           "123456789", "999999999", "100000000", "2147483647", "3037000500"};
  const std::vector<std::string> loops = {
      "($x * 7 + $i) % 1001", "$a * $b * $b", "0 - $a * $b", "$a / $b", "$a % $b",
      "-$a % $b", "$a - $b - $b", "$a lt $b or $b eq 3", "($a + $b) * ($a - $b)",
      "$a * $b * $a * $b", "$a + null", "$a eq $b", "$a ne $b * 1", "-($a - $b) * 2",
      "$a and $b xor 1", "$a"};
  const char* formats[] = {"%1.3f", "%1.0f", "%1.9f", "%6.2f"};
  std::mt19937 random(17);
  const std::string saved = g_number_format;
  for (const char* format : formats) {
    g_number_format = format;
    for (const std::string& loop : loops) {
      for (int round = 0; round < 150; ++round) {
        std::string text = loop;
        // Here each place draws its own number, so $b can differ within one text: $a * $b * $b may
        // become 3 * 9 * 46341.
        for (const char* name : {"$x", "$i", "$a", "$b"})
          for (size_t at = text.find(name); at != std::string::npos; at = text.find(name))
            text.replace(at, 2, numbers[std::uniform_int_distribution<size_t>(0, std::size(numbers) - 1)(random)]);
        expect_one(text);
      }
    }
  }
  g_number_format = saved;
}

TEST(EvalDifferential, Attributes) {
  const char* texts[] = {"12", "-12", "+ 1 2", "1-", "1.5", "+", "", "-.5", ".", "1.2.3",
                         "1 2", "1e5", "12345678901", "123456789012", "12345678901.5",
                         "and", "(", "sqrt", "x", "5", "sqrt(2)", "not", "log10", "fix",
                         "\t7 ", "**", ",", "%", "$", "nandx", "xnor", "ge", "lo"};
  const char* attributes[] = {"integer", "int", "float", "num", "oper", "operator",
                              "function", "func", "bogus", ""};
  for (const char* text : texts) {
    for (const char* attribute : attributes) {
      eval_clear_message();
      const int plain_result = plain::test_attribute(text, attribute);
      // Copied before the message is cleared for the second evaluator.
      const std::string plain_message = eval_error_text();
      eval_clear_message();
      EXPECT_EQ(test_attribute(text, attribute), plain_result) << text << " " << attribute;
      EXPECT_EQ(eval_error_text(), plain_message) << text << " " << attribute;
    }
  }
}

// The number conversions against the C library's: writing with every
// format the evaluator uses, and reading every text the number test passes.
TEST(EvalDifferential, NumberTexts) {
  std::mt19937_64 random(99);
  const double specials[] = {0.125, 0.375, 2.5, 1.5, 0.5, -0.5, -0.0004, -0.0005, 0.0005,
                             2.675, 1.0005, -2.5, 1e20, 1e300, 5e-324, 9007199254740993.0,
                             -9007199254740992.0, 4294967295.5, 2147483648.0, -0.0};
  // Builds a format such as %1.3f and asks for the same length and text as snprintf gives.
  const auto same_writing = [](double v, int decimals) {
    char format[8];
    std::snprintf(format, sizeof format, "%%1.%df", decimals);
    // The largest double takes 309 digits before the point; with sign, point and nine decimals
    // that is 320 characters.
    char plain[400];
    char fast[400];
    // Minus zero is expected as plain zero. Small negatives are not: -0.0004 with three decimals
    // stays -0.000.
    std::snprintf(plain, sizeof plain, format, v == 0.0 ? 0.0 : v);
    ASSERT_EQ(expr::write_number(v, format, fast, sizeof fast), static_cast<int>(std::strlen(plain)))
        << v << " " << format;
    ASSERT_STREQ(fast, plain) << format;
  };
  for (double v : specials)
    for (int decimals = 0; decimals < 10; ++decimals) same_writing(v, decimals);
  // Integral values at the edges of their count of digits.
  for (double edge = 1; edge < 1e17; edge *= 10)
    for (double v : {edge - 1, edge, edge + 1, -edge, 1 - edge})
      for (int decimals : {0, 1, 3}) same_writing(v, decimals);
  // Powers of two and their neighbours. From 2 to the 54th on, 1 less rounds back to the power
  // itself.
  for (int bits = 0; bits < 60; ++bits)
    for (double v : {std::ldexp(1.0, bits), std::ldexp(1.0, bits) - 1, -std::ldexp(1.0, bits)})
      same_writing(v, 2);
  for (int round = 0; round < 200000; ++round) {
    double v;
    switch (round % 4) {
      case 0: {
        // Random bits reach the whole range of exponents; infinities and NaN are skipped, and
        // continue goes on with the next round.
        const uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        break;
      }
      case 1: v = static_cast<double>(static_cast<int64_t>(random() % 2000000001) - 1000000000) +
                  static_cast<double>(random() % 1000) / 1000.0; break;
      // An integer below 2 to the 53rd divided by a power of two is exact, so ties in the last
      // decimal can occur.
      case 2: v = std::ldexp(static_cast<double>(random() % (1ull << 53)), -static_cast<int>(random() % 60)); break;
      // Adding 1 keeps the divisor from being 0.
      default: v = static_cast<double>(random() % 100000) / static_cast<double>(1 + random() % 1000);
    }
    same_writing(v, static_cast<int>(random() % 10));
  }
  const char* texts[] = {"1", "-1", "+1", " 7", "1.", ".5", "-.5", "+.5", "1 2", "- 5", "+-5",
                         "0.1", "2.675", "123456789012", "99999999999.99999999999", "null",
                         "1e5", "0x1A", "\t3", "00012", "1.5.", "9007199254740993",
                         "0.30000000000000004441", "1e", "-", "."};
  // The == below takes -0.0 and 0.0 as equal, so the sign is compared on its own.
  for (const char* text : texts)
    EXPECT_EQ(std::signbit(expr::text_to_double(text)), std::signbit(std::strtod(text, nullptr))) << text;
  for (const char* text : texts) EXPECT_EQ(expr::text_to_double(text), std::strtod(text, nullptr)) << text;
  for (int round = 0; round < 100000; ++round) {
    std::string text = round % 3 == 0 ? "-" : "";
    text += std::to_string(random() % 100000000000ull);
    // A fraction of up to 20 digits goes beyond what a double holds, so the reading has to round
    // as strtod does.
    if (round % 2) text += "." + std::to_string(random());
    ASSERT_EQ(expr::text_to_double(text.c_str()), std::strtod(text.c_str(), nullptr)) << text;
  }
}

}  // namespace
}  // namespace vorn
