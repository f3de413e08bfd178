// The expression evaluator: exact result texts and messages.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/expr/eval.h"
#include "engine/frame/options.h"

namespace vorn {
namespace {

// Runs expressions through evaluate_expression and compares status, result text and error message
// with fixed expectations. In the table tests, run_cases hands each row to evaluate, which clears
// the recorded message, evaluates into a marked buffer and packs the outcome. The message store,
// g_options and g_number_format outlive a single call, so a test has to clear or restore what it
// changes. Tests about sticky messages or a shared buffer call the engine directly instead. The
// closing tests feed in random texts and check test_attribute, which records its messages in the
// same store.
struct Outcome {
  int status;
  std::string text;  // the value on success, eval_error_text() on failure
};

// Clears the message first because the earliest one recorded is kept; without that, a failure here
// would report the text of a previous expression. The buffer starts with a known word so that a
// write on the failing path shows up.
Outcome evaluate(const std::string& expression) {
  eval_clear_message();
  char buffer[1024];
  std::strcpy(buffer, "untouched");
  const int status = evaluate_expression(expression.c_str(), buffer);
  if (status != 0) {
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_STREQ(buffer, "untouched") << "result changed on failure: " << expression;
    return {status, eval_error_text()};
  }
  return {status, buffer};
}

struct Case {
  std::string expression;
  // A non-null value selects the success check, and the message is then ignored.
  const char* value;    // expected value, or nullptr when it fails
  // Must be set when value is null, since run_cases compares it with a std::string and a null
  // pointer there is undefined behaviour.
  const char* message;  // expected message when it fails
};

// Uses only non-fatal checks, so one wrong row does not hide the rows after it.
void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Outcome got = evaluate(c.expression);
    if (c.value) {
      EXPECT_EQ(got.status, 0) << c.expression << " failed: " << got.text;
      EXPECT_EQ(got.text, c.value) << "expression: " << c.expression;
    } else {
      EXPECT_EQ(got.status, -1) << c.expression << " gave " << got.text;
      EXPECT_EQ(got.text, c.message) << "expression: " << c.expression;
    }
  }
}

const std::string kQ = "\"";

// Intermediate results are cut to three decimals: 1/3 becomes 0.333, and times 3 that is 0.999,
// not 1. Whole final results drop their decimals. A plain "2.5" involves no operation and passes
// unchanged, while the sign in "-2.5" causes formatting. Powers group from the left, so 2**3**2 is
// 8**2 = 64. The modulus works on integers, so 0.5 counts as zero; the last row would overflow a
// plain 32-bit int remainder.
TEST(Eval, ArithmeticIsRoundedAfterEveryOperation) {
  run_cases({
      {"1+2", "3", nullptr},
      {"7/2", "3.500", nullptr},
      {"10/4", "2.500", nullptr},
      {"1/3*3", "0.999", nullptr},
      {"sqrt(2)*sqrt(2)", "1.999", nullptr},
      {"4*atan(1)", "3.140", nullptr},
      {"2.5", "2.5", nullptr},
      {"-2.5", "-2.500", nullptr},
      {"3.14159*1", "3.142", nullptr},
      {"2+3*4", "14", nullptr},
      {"(2+3)*4", "20", nullptr},
      {"2*3**2", "36", nullptr},
      {"2**3**2", "64", nullptr},
      {"2**-1", "0.500", nullptr},
      {"1+(2*3)", "7", nullptr},
      {"7%3", "1", nullptr},
      {"-7%3", "-1", nullptr},
      {"7%0", nullptr, "Divide by zero"},
      {"1/0", nullptr, "Divide by zero"},
      {"7%0.5", nullptr, "Divide by zero"},
      {"-2147483648%-1", "0", nullptr},
  });
}

// "^" acts as the minus sign of a negative number: 5-^3*2 is 5-(-6) = 11. One that is left in the
// result comes out as "-", even from quoted text.
TEST(Eval, SignsAndMarkers) {
  run_cases({
      {"5--3", "8", nullptr},
      {"3*-2", "-6", nullptr},
      {"--5", "5", nullptr},
      {"-(-5)", "5", nullptr},
      {"(1)-(2)", "-1", nullptr},
      {"+4", "4", nullptr},
      {"5-^3*2", "11", nullptr},
      {"2^3", "2-3", nullptr},
      {kQ + "a^b" + kQ, "a-b", nullptr},
      {"0*-1", "0", nullptr},
  });
}

// "&" and "+" run from left to right: 1 & 2 + 3 joins to 12 and then adds 3. A computed operand is
// joined with its decimals, so 1+2 & 3 gives "3.000" followed by "3". Messages quote at most
// twelve characters of the operand before "(etc.)".
TEST(Eval, TextsAndConcatenation) {
  run_cases({
      {kQ + "abc" + kQ, "abc", nullptr},
      {kQ + "ab" + kQ + " & " + kQ + "cd" + kQ, "abcd", nullptr},
      {"5 & 6", "56", nullptr},
      {"1+2 & 3", "3.0003", nullptr},
      {"1 & 2 + 3", "15", nullptr},
      {"'12' + 1", "13", nullptr},
      {kQ + "a b" + kQ + " & 'c'", "a bc", nullptr},
      {"abc", nullptr, "Non-numeric operand 'abc'"},
      {"abcdefghijklmnopqrstuvwxyz", nullptr, "Non-numeric operand 'abcdefghijkl (etc.)'"},
      {"1+2" + kQ + "a+b" + kQ, nullptr, "Non-numeric operand '2\"a+b\"'"},
  });
}

// Two numeric operands compare by value, so 1.0 equals 1; otherwise the texts are compared, with
// case significant. Arithmetic is done before the comparison.
TEST(Eval, Comparisons) {
  run_cases({
      {kQ + "abc" + kQ + " eq " + kQ + "abc" + kQ, "1", nullptr},
      {kQ + "abc" + kQ + " eq " + kQ + "Abc" + kQ, "0", nullptr},
      {"1.0 eq 1", "1", nullptr},
      {"1 ne 1.0", "0", nullptr},
      {kQ + "x" + kQ + " eq 1", "0", nullptr},
      {"2 lt 3", "1", nullptr},
      {"3 gt 3", "0", nullptr},
      {"3 le 3", "1", nullptr},
      {"2 ge 3", "0", nullptr},
      {"1+1 eq 2", "1", nullptr},
      {"null + 1", "1", nullptr},
      {"null eq 0", nullptr, "Non-numeric operand 'nul'"},
  });
}

// Operands are reduced to signed 16 bits: 65536 becomes 0 and 32768 becomes -32768. The negated
// forms yield 0 or 1 here, not -2 or -1. "and" binds tighter than "or": 1 or (0 and 0) is 1, where
// left to right would give 0.
TEST(Eval, LogicOperatorsAreBitwiseOnSixteenBits) {
  run_cases({
      {"2 and 1", "0", nullptr},
      {"5 and 3", "1", nullptr},
      {"5 or 3", "7", nullptr},
      {"1 nand 1", "0", nullptr},
      {"0 nor 0", "1", nullptr},
      {"1 xnor 0", "0", nullptr},
      {"6 xor 3", "5", nullptr},
      {"65536 or 0", "0", nullptr},
      {"32768 or 0", "-32768", nullptr},
      {"1 and -1", "1", nullptr},
      {"1 lt 2 and 2 lt 3", "1", nullptr},
      {"1 or 0 and 0", "1", nullptr},
      {"x and 1", nullptr, "Non-numeric operand 'x'"},
  });
}

// "not" flips only the lowest bit, so 5 becomes 4. Unary words bind tighter than "+": not 1 + 1 is
// 0+1, and sqrt 16 + 1 is 4+1. "int" cuts toward zero while "floor" goes down, hence -2 against
// -3.
TEST(Eval, UnaryOperatorsAndFunctions) {
  run_cases({
      {"not 0", "1", nullptr},
      {"not 5", "4", nullptr},
      {"not 1 + 1", "1", nullptr},
      {"not not 1", nullptr, "Null operand"},
      {"not (not 1)", "1", nullptr},
      {"not x", nullptr, "Non-numeric NOT operand 'x'"},
      {"int 2.7", "2", nullptr},
      {"int -2.7", "-2", nullptr},
      {"int 'q'", nullptr, "Non-numeric 'int' operand 'q'"},
      {"floor(-2.5)", "-3", nullptr},
      {"ceil 2.1", "3", nullptr},
      {"sqrt 16 + 1", "5", nullptr},
      {"-sqrt 4", "-2", nullptr},
      {"abs -3", "3", nullptr},
      {"log10 1000", "3", nullptr},
      {"exp 0", "1", nullptr},
      {"cos 0 + sin 0", "1", nullptr},
      {"sqrt 'a'", nullptr, "Non-numeric operand for built in function"},
  });
}

// The power operator reports 'pow', the library function, although the text only contains "**"; 10
// to the 400th is beyond the range of a double.
TEST(Eval, MathErrorsNameTheLibraryFunction) {
  run_cases({
      {"sqrt(-1)", nullptr, "Math error 'sqrt'"},
      {"log 0", nullptr, "Math error 'log'"},
      {"acos 2", nullptr, "Math error 'acos'"},
      {"10**400", nullptr, "Math error 'pow'"},
  });
}

// One digit after "fix" sets the decimals and the rest is the expression: "fix 12" means one
// decimal and the value 2, giving 2.0. In "fix 1/3" the 1 is consumed the same way, which leaves
// "/3" without a left operand. With a directive, whole results keep their zeros.
TEST(Eval, DecimalsDirective) {
  run_cases({
      {"fix2 1/3", "0.33", nullptr},
      {"fix2 10/2", "5.00", nullptr},
      {"fix 12", "2.0", nullptr},
      {"1/3 fix1", "0.3", nullptr},
      {"fix 1/3", nullptr, "Null operand"},
      {"fixa", nullptr, "Invalid fix range 'a'"},
      {"fix", nullptr, "Invalid fix range ''"},
      {"fix0 2/3", "1", nullptr},
  });
  // The directive lasts for its own expression only.
  EXPECT_EQ(evaluate("1/3").text, "0.333");
  EXPECT_EQ(evaluate("fix2 (fix3 1/3)").text, "0.33");
  // Nested directives must both be undone, or this would show two decimals.
  EXPECT_EQ(evaluate("1/3").text, "0.333");
  // A directive whose result then fails in a later pass.
  EXPECT_EQ(evaluate("'a^b' fix1").text, "Non-numeric operand 'a'");
  // The default must return on the failing path too; a leftover fix1 would give 0.3 here.
  EXPECT_EQ(evaluate("1/3").text, "0.333");
}

// Twelve digits are too many for an operand but pass when the number stands alone. 2**31 is one
// above the largest signed 32-bit integer and keeps its decimals, unlike smaller whole results.
TEST(Eval, ListsAndBlanks) {
  run_cases({
      {"1 2", "12", nullptr},
      {"1,2", "1", nullptr},
      {"1+1,2+2", "2.000 4.000", nullptr},
      {"2**31", "2147483648.000", nullptr},
      {"123456789012", "123456789012", nullptr},
      {"123456789012+1", nullptr, "Numeric overflow"},
      {"12345678901", "12345678901", nullptr},
  });
}

// A surplus ")" at the very end is tolerated, but one with text after it is an error. An empty
// quoted text counts as a missing operand.
TEST(Eval, StructuralErrors) {
  run_cases({
      {"", nullptr, "Null operand"},
      {"1+", nullptr, "Null operand"},
      {"(1+2", nullptr, "Unmatched '('"},
      {"1+2)", "3", nullptr},
      {"1)*2", nullptr, "Unmatched ')'"},
      {kQ + "abc", nullptr, "Unmatched quote mark"},
      {"1+''", nullptr, "Null operand"},
  });
}

TEST(Eval, LengthLimits) {
  // 84 characters that need the "0+" prefix: "(1+1+...+11)".
  std::string sum = "(";
  for (int i = 0; i < 40; ++i) sum += "1+";
  sum += "11)";
  ASSERT_EQ(sum.size(), 84u);
  EXPECT_EQ(evaluate(sum).text, "51");
  // One blank makes 85 characters, so the limit applies to the text as passed in, before blanks
  // are dropped.
  EXPECT_EQ(evaluate(sum + " ").text, "Expression exceeds max string");
  // A replacement that would make the working text longer than 84.
  std::string longer = "-1";
  for (int i = 0; i < 41; ++i) longer += "+0";
  ASSERT_EQ(longer.size(), 84u);
  EXPECT_EQ(evaluate(longer).text, "Max string size would be exceeded");
  // Results that grow: formatted numbers, and a concatenation's quotes.
  std::string thirds = "1/3";
  // Fifteen quotients make 59 characters of input, but each grows from three to five characters,
  // so the working text would need 75 + 14 = 89.
  for (int i = 0; i < 14; ++i) thirds += "&1/3";
  EXPECT_EQ(evaluate(thirds).text, "Max string size would be exceeded");
  // The joined text has 83 digits and its two quotes bring it to 85, one too many; with 81 twos it
  // is exactly 84 and fits.
  EXPECT_EQ(evaluate("1&" + std::string(82, '2')).text, "Max string size would be exceeded");
  EXPECT_EQ(evaluate("1&" + std::string(81, '2')).text, "1" + std::string(81, '2'));
}

TEST(Eval, ModulusCharacterUnderDefineOption13) {
  // The option is global, so it is put back at the end; the checks between are non-fatal so that
  // the restoring line is reached.
  const char saved = g_options.modulus_char;
  g_options.modulus_char = '$';
  EXPECT_EQ(evaluate("7$3").text, "1");
  EXPECT_EQ(evaluate("7%3").text, "7%3");  // "%" is no operator then
  g_options.modulus_char = saved;
}

TEST(Eval, ResultMayShareTheTextBuffer) {
  char buffer[1024] = "2 * (3 + 4)";
  eval_clear_message();
  // Passing the same pointer twice requires that the evaluator is done with the source text before
  // it writes the result.
  ASSERT_EQ(evaluate_expression(buffer, buffer), 0);
  EXPECT_STREQ(buffer, "14");
}

// Calls the engine directly, because the evaluate helper would clear the message between the two
// failures.
TEST(Eval, FirstMessageWins) {
  eval_clear_message();
  char buffer[1024];
  EXPECT_EQ(evaluate_expression("1/0", buffer), -1);
  EXPECT_EQ(evaluate_expression("abc", buffer), -1);
  EXPECT_STREQ(eval_error_text(), "Divide by zero");
  eval_clear_message();
  EXPECT_STREQ(eval_error_text(), "");
  // A message recorded by an evaluation that succeeded is still the one
  // a later failure in the same statement reports.
  EXPECT_EQ(evaluate_expression("123456789012", buffer), 0);
  EXPECT_EQ(evaluate_expression("1/0", buffer), -1);
  EXPECT_STREQ(eval_error_text(), "Numeric overflow");
}

// Random texts built from the evaluator's own characters and words never
// crash it, always end, leave a bounded result, and leave the number
// format as it was.
TEST(Eval, RandomTextsAreHandled) {
  const char* pieces[] = {"1", "2", "0", "9", ".", "-", "+", "*", "**", "/", "%", "&", "(",
                          ")", ",", "^", "'", "\"", "\x04", " ", "not", "int", "fix",
                          "fix2", "and", "nand", "or", "xor", "xnor", "nor", "eq", "ne",
                          "lt", "le", "gt", "ge", "sqrt", "log", "abs", "null", "a",
                          "99999999999", "1e5"};
  // A fixed seed makes a failing round repeatable, though the distributions may give other
  // sequences with another standard library.
  std::mt19937 random(12345);
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 30);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    // The cut lies above the 84-character limit, so that over-long texts are tried as well.
    if (text.size() > 90) text.resize(90);
    eval_clear_message();
    char buffer[1024];
    const int status = evaluate_expression(text.c_str(), buffer);
    ASSERT_TRUE(status == 0 || status == -1) << text;
    // The buffer is not initialised, so its length may be read only after success.
    if (status == 0) ASSERT_LT(std::strlen(buffer), 128u) << text;
    else ASSERT_NE(eval_error_text()[0], 0) << text;
    // A "fix" piece changes the number format during evaluation; if it leaked, later rounds would
    // run with the wrong decimals.
    ASSERT_EQ(g_number_format, "%1.3f") << text;
  }
}

struct AttributeCase {
  const char* text;
  const char* attribute;
  // 1 for a match, 0 for none, -1 for an attribute name that is not known.
  int expected;
};

// Blanks and a leading sign are accepted in numbers, but an exponent is not. An integer may have
// eleven digits, not twelve. "not" counts as no function, and "func" is not a valid short form
// although "int" and "oper" are.
TEST(TestAttribute, NumbersOperatorsAndFunctions) {
  const AttributeCase cases[] = {
      {"12", "integer", 1},     {"-12", "int", 1},         {"+ 1 2", "integer", 1},
      {"1-", "integer", 0},     {"1.5", "integer", 0},     {"+", "integer", 0},
      {"", "integer", 0},       {"1.5", "float", 1},       {"-.5", "float", 1},
      {".", "float", 0},        {"1.2.3", "float", 0},     {"1 2", "num", 1},
      {"1e5", "float", 0},      {"12345678901", "int", 1}, {"123456789012", "int", 0},
      {"12345678901.5", "float", 0},                       {"1.123456789012345", "float", 1},
      {"and", "oper", 1},       {"(", "operator", 1},      {"sqrt", "oper", 1},
      {"x", "oper", 0},         {"5", "oper", 0},          {"sqrt(2)", "function", 1},
      {"not", "function", 0},   {"1", "bogus", -1},        {"1", "func", -1},
  };
  for (const AttributeCase& c : cases) {
    eval_clear_message();
    EXPECT_EQ(test_attribute(c.text, c.attribute), c.expected)
        << "'" << c.text << "' " << c.attribute;
  }
  // A number that is too long gives the ordinary answer 0 but also records a message, so the
  // return value alone does not tell the two apart.
  eval_clear_message();
  test_attribute("123456789012", "int");
  EXPECT_STREQ(eval_error_text(), "Numeric overflow");
  eval_clear_message();
  test_attribute("1", "bogus");
  EXPECT_STREQ(eval_error_text(), "Unknown attribute");
}

}  // namespace
}  // namespace vorn
