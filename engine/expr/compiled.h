// Compiled forms. Expressions that differ only in their numbers (as a loop
// that evaluates "$x * 7 + $i" gives them) share a shape. The first text
// evaluation of a shape is recorded: which operator it applied to which
// values, in which order, and the composition of every working text. Later
// expressions of the shape replay that record with their own numbers,
// through the same operator results and the same final formatting, so they
// give the same texts without scanning.
//
// The order of the operations cannot depend on the numbers: numbers and
// numeric results hold only digits, "." and a leading sign, which start no
// operator, quote or group. Where a number's text does matter (the "0+" in
// front of a working text that does not begin with a digit, the 84
// character limit) the replay checks it, and it gives way to the text
// evaluation at anything it does not cover: a failure, any message, a
// result that is not a plain number.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/expr/results.h"
#include "engine/expr/text.h"

namespace vorn::expr {

// A number of the expression: its place in the expression text.
struct Slot {
  uint8_t start;
  uint8_t length;
};
// The characters of a number of the expression, wherever they stand, and
// their value where the giver knows them to be at most nine digits (else
// -1). (No initialiser: arrays of them are filled as far as needed.)
struct SlotText {
  const char* chars;
  size_t length;
  int32_t digits_value;
};
inline constexpr size_t kShortDigits = 9;

// The values of an evaluation are numbered: 1 to the slot count are the
// expression's numbers, later ones the results and group values.
inline constexpr int kMaxValues = 250;

// A value of a replay: what the operators read of it and its text. The
// text of an integral result is written only where it is looked at; until
// then its length follows from the number.
struct ReplayValue {
  bool numeric = false;  // passes the number test
  double number = 0;     // strtod of the text
  int32_t integer = 0;   // atol of the text
  // The text, of `length` characters: those at `chars` (the expression's
  // own or `own`), or while `deferred` the integer `whole` with `decimals`
  // zeros after a point.
  bool deferred = false;
  int decimals = 0;
  int64_t whole = 0;
  const char* chars = nullptr;
  size_t length = 0;
  char own[kMaxExpression + 1];

  bool negative() const { return deferred ? whole < 0 : length > 0 && chars[0] == '-'; }
  // The text, written out if it was deferred (not terminated).
  const char* text();
  void set_own(const char* s, size_t n);
  void copy_from(const ReplayValue& other);
};

class CompiledForm {
 public:
  // Replays the form with the numbers given (as many as it has slots);
  // false when the replay gives way (nothing has been recorded or changed
  // then).
  bool replay(const SlotText* numbers, Text& result) const;
  // The same in two steps: the quick replay, which covers forms of numeric
  // operators while the numbers are short integers and gives the result's
  // length (-1 when it gives way; `text` holds kQuickText bytes), and the
  // full replay.
  static constexpr size_t kQuickText = 32;
  int quick_replay(const SlotText* numbers, char* text) const;
  bool full_replay(const SlotText* numbers, Text& result) const;
  int slot_count() const { return slot_count_; }

 private:
  friend class Recorder;

  // The characters of a working text: those of the expression itself and
  // the values it holds.
  struct Composition {
    uint8_t constants = 0;
    uint16_t first = 0;  // into values_
    uint8_t count = 0;
    // In the quick replay the text is never too long.
    bool short_when_quick = false;
  };
  // An operand: a text of the expression, or a value with the sign that
  // markers in front of it give.
  struct Operand {
    Origin value = 0;    // 0: the constant text
    bool flip = false;
    uint16_t text = 0;   // constant: offset and length in texts_
    uint8_t length = 0;
    // A constant as the operators read it.
    bool numeric = false;
    bool null_word = false;
    double number = 0;
    int32_t integer = 0;
    // For the quick replay: the constant is a short integral number.
    bool integral = false;
    int64_t whole = 0;
  };
  // An operand as the operators read it.
  struct Reading {
    bool numeric;
    bool null_word;
    double number;
    int32_t integer;
  };
  // A run of a final working text: constant characters or one value.
  struct Segment {
    Origin value = 0;    // 0: constant characters
    uint16_t text = 0;
    uint8_t length = 0;
  };
  enum class Kind : uint8_t { Begin, Apply, End };
  struct Step {
    Kind kind = Kind::Begin;
    // Begin: the text before and after preparation, and the value that
    // stood first when the "0+" was decided (0: a constant) with whether
    // its first character was a digit.
    Composition before;
    Composition after;
    Origin lead = 0;
    bool lead_digit = false;
    // Apply: the operator and its operands; `after` is the working text
    // once the result is in.
    Op op = Op::Add;
    bool unary = false;
    Operand left;
    Operand right;
    uint16_t name = 0;  // a function's name in texts_
    uint8_t name_length = 0;
    // Apply and End: the value made.
    Origin made = 0;
    // End: the final working text.
    uint16_t first_segment = 0;
    uint8_t segment_count = 0;
  };

  // The quick replay: for a form of numeric operators alone, while the
  // numbers given are short integers every value is an integral number
  // whose text follows from it.
  struct QuickValue {
    double number;
    int32_t integer;
    int64_t whole;  // the text: whole with `decimals` zeros after a point
    int decimals;
    size_t length;  // 0: not measured yet

    size_t text_length();
  };
  // Whether the quick replay covers the form; marks the working texts
  // it need not measure.
  bool prepare_quick();
  static bool whole_of(const Operand& o, const QuickValue* values, int64_t& whole);
  bool quick_apply(const Step& s, int decimals, QuickValue* values) const;
  size_t quick_length(const Composition& c, QuickValue* values) const;

  size_t total_length(const Composition& c, const ReplayValue* values) const;
  bool operand_text(const Operand& o, ReplayValue* values, Text& out) const;
  Reading reading(const Operand& o, const ReplayValue* values) const;
  bool apply(const Step& s, int decimals, ReplayValue* values) const;
  bool end(const Step& s, ReplayValue* values) const;

  std::vector<Step> steps_;
  std::vector<Origin> values_;
  std::vector<Segment> segments_;
  std::string texts_;
  int slot_count_ = 0;
  bool quick_ = false;
};

// The recording of one text evaluation; the evaluation reports to it while
// g_recorder is set.
class Recorder {
 public:
  // The expression's text and its numbers.
  Recorder(const char* text, const Slot* slots, int slot_count);
  // The recorded form, or nullptr when the evaluation did something a form
  // does not cover.
  bool usable() const { return !aborted_; }
  CompiledForm take();

  void begin(const Text& before, const Text& prepared);
  // The first character of a prepared text when the "0+" is decided.
  void lead(const Text& w);
  // An operator's operands and result; gives the result's origin.
  // `w` is the working text once the result is in.
  Origin apply(Op op, const char* name, size_t name_length, const Text* left,
               const Text& right, const Text& result);
  void applied(const Text& w);
  // The final working text and the value made of it; gives its origin.
  Origin end(const Text& w, const Text& result);
  // Something a compiled form does not cover.
  void abort() { aborted_ = true; }

 private:
  Origin new_value(const Text& text);
  bool composition(const Text& w, CompiledForm::Composition& c);
  bool operand(const Text& text, CompiledForm::Operand& o);
  uint16_t add_text(const char* s, size_t n);

  CompiledForm form_;
  bool aborted_ = false;
  int next_value_;
  // Each value's text (results with their "-") by origin.
  std::vector<std::string> texts_;
  // The lead of the preparation under way.
  Origin pending_lead_ = 0;
  bool pending_lead_digit_ = false;
};

extern Recorder* g_recorder;

}  // namespace vorn::expr
