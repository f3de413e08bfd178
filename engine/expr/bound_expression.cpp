// Expressions bound to statement templates.
#include "engine/expr/bound_expression.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/expr/compiled.h"
#include "engine/expr/eval.h"
#include "engine/expr/eval_internal.h"
#include "engine/expr/operands.h"
#include "engine/expr/shapes.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"

namespace vorn {

namespace {

// The first passes whose values are numbers try to bind the expression;
// after that it is left to evaluate_expression.
constexpr int kBindingAttempts = 8;

// The length of a value made of digits and points only, else 0; its value
// where it is of short digits only.
size_t number_length(const char* s, int32_t& digits_value) {
  size_t n = 0;
  int32_t value = 0;
  bool digits = true;
  for (; s[n]; ++n) {
    if (expr::is_digit(s[n])) {
      if (n < expr::kShortDigits) value = value * 10 + (s[n] - '0');
    } else if (s[n] == '.') {
      digits = false;
    } else {
      return 0;
    }
  }
  digits_value = digits && n <= expr::kShortDigits ? value : -1;
  return n;
}

size_t number_length(const char* s) {
  int32_t digits_value;
  return number_length(s, digits_value);
}

}  // namespace

// A number of the compiled form: a value word, or characters of a literal
// word kept in constants_.
struct BoundExpression::Number {
  bool value = false;
  uint8_t word = 0;      // value: the word
  uint8_t constant = 0;  // literal: offset and length in constants_
  uint8_t length = 0;
};

BoundExpression::BoundExpression(std::vector<Word> words)
    : words_(std::move(words)), attempts_left_(kBindingAttempts) {
  if (words_.empty() || words_.size() > expr::kMaxExpression) attempts_left_ = 0;
  for (const Word w : words_)
    if (w == Word::kOther) attempts_left_ = 0;
}

BoundExpression::~BoundExpression() = default;

int BoundExpression::evaluate(int count, char** tok, int first, char* buffer) {
  // The words as join_tokens takes them: all of them, when they fit.
  const bool all_words = count - first == static_cast<int>(words_.size()) && count < kVectorEntries;
  if (form_ && all_words && replayed(tok + first, buffer)) return 0;
  join_tokens(count, tok, first, buffer);
  if (form_ || attempts_left_ == 0 || !all_words) return evaluate_expression(buffer, buffer);
  // Bound by the form its shape has once evaluated, while the values are
  // numbers.
  --attempts_left_;
  const size_t length = std::strlen(buffer);
  expr::Shape shape;
  bool numbers = length <= expr::kMaxExpression && expr::make_shape(buffer, length, shape);
  for (size_t w = 0; w < words_.size() && numbers; ++w)
    numbers = words_[w] != Word::kValue || number_length(tok[first + static_cast<int>(w)]) > 0;
  const int status = evaluate_expression(buffer, buffer);
  if (status == 0 && numbers)
    if (const expr::CompiledForm* form = expr::compiled_form(shape)) bind(tok + first, shape, *form);
  return status;
}

// Where the shape's numbers stand in the words. The shape holds for every
// pass whose values are numbers: a value stands alone between blanks, so
// it is a number of its own unless the words beside it join it to them,
// and then its digits are part of the shape and it is not bound.
void BoundExpression::bind(char** words, const expr::Shape& shape, const expr::CompiledForm& form) {
  std::vector<size_t> starts;
  size_t at = 0;
  literal_length_ = words_.size() - 1;
  for (size_t w = 0; w < words_.size(); ++w) {
    starts.push_back(at);
    const size_t length = std::strlen(words[w]);
    if (words_[w] == Word::kLiteral) literal_length_ += length;
    at += length + 1;
  }
  numbers_.clear();
  constants_.clear();
  size_t values = 0;
  for (int k = 0; k < shape.slot_count; ++k) {
    const expr::Slot& slot = shape.slots[static_cast<size_t>(k)];
    size_t w = 0;
    while (w + 1 < words_.size() && starts[w + 1] <= slot.start) ++w;
    Number n;
    n.length = slot.length;
    if (words_[w] == Word::kValue) {
      if (slot.start != starts[w] || slot.length != std::strlen(words[w])) break;
      n.value = true;
      n.word = static_cast<uint8_t>(w);
      ++values;
    } else {
      n.constant = static_cast<uint8_t>(constants_.size());
      const char* chars = words[w] + (slot.start - starts[w]);
      constants_.insert(constants_.end(), chars, chars + slot.length);
    }
    numbers_.push_back(n);
  }
  size_t value_words = 0;
  for (const Word w : words_) value_words += w == Word::kValue ? 1 : 0;
  if (values != value_words || numbers_.size() != static_cast<size_t>(form.slot_count())) {
    // The same on every pass.
    numbers_.clear();
    constants_.clear();
    attempts_left_ = 0;
    return;
  }
  constant_numbers_.clear();
  for (const Number& n : numbers_) {
    expr::SlotText t{constants_.data() + n.constant, n.length, -1};
    if (!n.value && n.length <= expr::kShortDigits &&
        std::all_of(t.chars, t.chars + t.length, expr::is_digit)) {
      t.digits_value = 0;
      for (size_t i = 0; i < t.length; ++i) t.digits_value = t.digits_value * 10 + (t.chars[i] - '0');
    }
    constant_numbers_.push_back(t);
  }
  modulus_ = g_options.modulus_char;
  form_ = std::make_unique<expr::CompiledForm>(form);
}

bool BoundExpression::replayed(char** words, char* buffer) const {
  if (g_options.modulus_char != modulus_) return false;
  std::array<expr::SlotText, expr::kMaxExpression> numbers;
  size_t length = literal_length_;
  for (size_t k = 0; k < numbers_.size(); ++k) {
    const Number& n = numbers_[k];
    if (!n.value) {
      numbers[k] = constant_numbers_[k];
      continue;
    }
    const char* word = words[n.word];
    int32_t digits_value;
    const size_t word_length = number_length(word, digits_value);
    if (word_length == 0) return false;
    length += word_length;
    numbers[k] = {word, word_length, digits_value};
  }
  return length <= expr::kMaxExpression && expr::replay_outermost(*form_, numbers.data(), buffer);
}

}  // namespace vorn
