// An expression whose words come from a statement template: the literal
// words are the same on every pass, the values inserted may change. While
// each value is a number (digits and points only) the expression keeps its
// shape, so the compiled form of that shape is kept with it and replayed on
// the words themselves, without joining them or finding the shape again.
// Anything else takes the way of evaluate_expression.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace vorn {

namespace expr {
class CompiledForm;
struct Shape;
struct SlotText;
}

class BoundExpression {
 public:
  enum class Word : uint8_t {
    kLiteral,  // the same text on every pass
    kValue,    // the value of an insert, and nothing else
    kOther,    // anything else (the expression is never bound)
  };
  // The kinds of the expression's words, in order.
  explicit BoundExpression(std::vector<Word> words);
  ~BoundExpression();
  BoundExpression(const BoundExpression&) = delete;
  BoundExpression& operator=(const BoundExpression&) = delete;

  // What evaluate_expression makes of words tok[first] to tok[count - 1]
  // joined by blanks (as join_tokens joins them into `buffer`, which then
  // holds the result): its status, and the result in `buffer`.
  int evaluate(int count, char** tok, int first, char* buffer);

 private:
  struct Number;
  bool replayed(char** words, char* buffer) const;
  void bind(char** words, const expr::Shape& shape, const expr::CompiledForm& form);

  std::vector<Word> words_;
  int attempts_left_;
  // Once bound: the form, where its numbers stand, the characters of the
  // literal words and the modulus character it was bound with.
  std::unique_ptr<expr::CompiledForm> form_;
  std::vector<Number> numbers_;
  std::vector<char> constants_;
  std::vector<expr::SlotText> constant_numbers_;  // by number; values' unused
  size_t literal_length_ = 0;
  char modulus_ = 0;
};

}  // namespace vorn
