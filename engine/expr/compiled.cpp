// Recording a text evaluation as a compiled form, and replaying it.
#include "engine/expr/compiled.h"

#include <array>
#include <cmath>
#include <cstring>

#include "engine/expr/eval.h"
#include "engine/expr/eval_internal.h"
#include "engine/expr/operands.h"

namespace vorn::expr {

Recorder* g_recorder = nullptr;

namespace {

// A result the replay can put into a working text as the recording did:
// digits and points after an optional sign.
bool is_plain_number(const char* s, size_t n) {
  size_t i = n > 0 && s[0] == '-' ? 1 : 0;
  if (i == n) return false;
  for (; i < n; ++i)
    if (!is_digit(s[i]) && s[i] != '.') return false;
  return true;
}

// The first character of a value as it stands in a working text (a
// result's sign is a marker there).
char first_in_work(const char* value) { return value[0] == '-' ? '^' : value[0]; }

}  // namespace

// ---------------------------------------------------------------------------
// Recording.

Recorder::Recorder(const char* text, const Slot* slots, int slot_count)
    : next_value_(slot_count + 1), texts_(kMaxValues + 1) {
  form_.slot_count_ = slot_count;
  for (int i = 0; i < slot_count; ++i)
    texts_[static_cast<size_t>(i + 1)].assign(text + slots[i].start, slots[i].length);
}

uint16_t Recorder::add_text(const char* s, size_t n) {
  const size_t at = form_.texts_.size();
  form_.texts_.append(s, n);
  return static_cast<uint16_t>(at);
}

Origin Recorder::new_value(const Text& text) {
  if (next_value_ > kMaxValues) {
    aborted_ = true;
    return 0;
  }
  texts_[static_cast<size_t>(next_value_)] = text.c_str();
  return static_cast<Origin>(next_value_++);
}

// The constants and values of a working text; every value must stand in it
// whole, as one run, exactly as its text.
bool Recorder::composition(const Text& w, CompiledForm::Composition& c) {
  c.first = static_cast<uint16_t>(form_.values_.size());
  size_t constants = 0;
  size_t i = 0;
  while (i < w.size()) {
    const Origin o = w.origin(i);
    if (o == 0) {
      ++constants;
      ++i;
      continue;
    }
    const std::string& v = texts_[o];
    if (v.empty() || w[i] != first_in_work(v.c_str()) || i + v.size() > w.size() ||
        std::memcmp(w.from(i + 1), v.c_str() + 1, v.size() - 1) != 0)
      return false;
    for (size_t k = i; k < i + v.size(); ++k)
      if (w.origin(k) != o) return false;
    form_.values_.push_back(o);
    i += v.size();
  }
  c.constants = static_cast<uint8_t>(constants);
  c.count = static_cast<uint8_t>(form_.values_.size() - c.first);
  return true;
}

bool Recorder::operand(const Text& text, CompiledForm::Operand& o) {
  size_t i = 0;
  while (i < text.size() && text.origin(i) == 0) ++i;
  if (i == text.size()) {
    o.value = 0;
    o.text = add_text(text.c_str(), text.size());
    o.length = static_cast<uint8_t>(text.size());
    const QuietMessages quiet;
    o.numeric = is_number_text(text.c_str());
    o.null_word = std::strcmp(text.c_str(), "null") == 0;
    o.number = text_to_double(text.c_str());
    o.integer = text_to_int32(text.c_str());
    return !quiet.attempted();
  }
  // A value, with the "-" that the markers before it or its own sign gave.
  const bool minus = i == 1 && text[0] == '-';
  if (i != (minus ? 1u : 0u)) return false;
  const Origin value = text.origin(i);
  const std::string& v = texts_[value];
  const bool negative = !v.empty() && v[0] == '-';
  const char* digits = v.c_str() + (negative ? 1 : 0);
  if (std::strcmp(text.from(i), digits) != 0) return false;
  for (size_t k = i; k < text.size(); ++k)
    if (text.origin(k) != value) return false;
  o.value = value;
  o.flip = minus != negative;
  return true;
}

void Recorder::lead(const Text& w) {
  pending_lead_ = w.origin(0);
  pending_lead_digit_ = is_digit(w[0]);
  if (pending_lead_ != 0 && w[0] != first_in_work(texts_[pending_lead_].c_str())) aborted_ = true;
}

void Recorder::begin(const Text& before, const Text& prepared) {
  if (aborted_) return;
  CompiledForm::Step s;
  s.kind = CompiledForm::Kind::Begin;
  s.lead = pending_lead_;
  s.lead_digit = pending_lead_digit_;
  if (!composition(before, s.before) || !composition(prepared, s.after)) aborted_ = true;
  form_.steps_.push_back(s);
}

Origin Recorder::apply(Op op, const char* name, size_t name_length, const Text* left,
                       const Text& right, const Text& result) {
  if (op == Op::Fix || op == Op::Concat || !is_plain_number(result.c_str(), result.size())) aborted_ = true;
  if (aborted_) return 0;
  CompiledForm::Step s;
  s.kind = CompiledForm::Kind::Apply;
  s.op = op;
  s.unary = left == nullptr;
  if ((left && !operand(*left, s.left)) || !operand(right, s.right)) {
    aborted_ = true;
    return 0;
  }
  if (op == Op::Function) {
    s.name = add_text(name, name_length);
    s.name_length = static_cast<uint8_t>(name_length);
  }
  s.made = new_value(result);
  form_.steps_.push_back(s);
  return s.made;
}

void Recorder::applied(const Text& w) {
  if (!aborted_ && !composition(w, form_.steps_.back().after)) aborted_ = true;
}

CompiledForm Recorder::take() {
  form_.quick_ = !aborted_ && form_.prepare_quick();
  return std::move(form_);
}

Origin Recorder::end(const Text& w, const Text& result) {
  if (aborted_) return 0;
  CompiledForm::Step s;
  s.kind = CompiledForm::Kind::End;
  s.first_segment = static_cast<uint16_t>(form_.segments_.size());
  size_t i = 0;
  while (i < w.size()) {
    CompiledForm::Segment seg;
    const Origin o = w.origin(i);
    if (o == 0) {
      size_t k = i;
      while (k < w.size() && w.origin(k) == 0) ++k;
      seg.text = add_text(w.from(i), k - i);
      seg.length = static_cast<uint8_t>(k - i);
      i = k;
    } else {
      const std::string& v = texts_[o];
      if (w[i] != first_in_work(v.c_str()) ||
          std::strncmp(w.from(i + 1), v.c_str() + 1, v.size() - 1) != 0) {
        aborted_ = true;
        return 0;
      }
      for (size_t k = i; k < i + v.size(); ++k)
        if (w.origin(k) != o) aborted_ = true;
      seg.value = o;
      i += v.size();
    }
    form_.segments_.push_back(seg);
  }
  s.segment_count = static_cast<uint8_t>(form_.segments_.size() - s.first_segment);
  s.made = new_value(result);
  form_.steps_.push_back(s);
  return s.made;
}

// ---------------------------------------------------------------------------
// Replaying.

namespace {

// What the operators read of a value's text.
void read_text(ReplayValue& v) {
  // Digits alone (at most ten, which the number test passes): the integer.
  const size_t n = v.length;
  if (n > 0 && n <= 10) {
    uint64_t value = 0;
    size_t i = 0;
    for (; i < n && is_digit(v.chars[i]); ++i) value = value * 10 + static_cast<uint64_t>(v.chars[i] - '0');
    if (i == n) {
      v.numeric = true;
      v.number = static_cast<double>(value);
      v.integer = static_cast<int32_t>(static_cast<uint32_t>(value));
      return;
    }
  }
  if (v.chars != v.own) v.set_own(v.chars, n);
  v.numeric = is_number_text(v.own);
  v.number = text_to_double(v.own);
  v.integer = text_to_int32(v.own);
}

int32_t negated(int32_t x) { return static_cast<int32_t>(0u - static_cast<uint32_t>(x)); }

// Below this a computed integral number is written with at most ten digits
// before its point, which the number test passes, and reads back exactly.
constexpr double kShortIntegers = 1e10;

// An integral number whose text is written when it is looked at.
void write_deferred(int64_t whole, int decimals, ReplayValue& out) {
  out.deferred = true;
  out.whole = whole;
  out.decimals = decimals;
  out.length = integral_length(whole, decimals);
  out.numeric = true;
  out.number = static_cast<double>(whole);
  // atol wraps the digits around on 32 bits
  out.integer = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

// Writes an operator's value; what the operators will read of the text
// comes from the value itself where that is exact.
// `decimals`: those of the number format, -1 when it is no "%1.Nf".
bool write(const Value& value, int decimals, ReplayValue& out) {
  if (value.integer) {
    // "%ld"
    write_deferred(value.whole, 0, out);
    return true;
  }
  const double v = value.number;
  if (decimals >= 0 && std::fabs(v) < kShortIntegers && v == static_cast<double>(static_cast<int64_t>(v))) {
    write_deferred(static_cast<int64_t>(v), decimals, out);
    return true;
  }
  Text text;
  if (write_value(value, text) < 0 || !is_plain_number(text.c_str(), text.size())) return false;
  out.deferred = false;
  out.set_own(text.c_str(), text.size());
  read_text(out);
  return true;
}

}  // namespace

const char* ReplayValue::text() {
  if (deferred) {
    length = static_cast<size_t>(write_integral(whole, decimals, own, sizeof own));
    chars = own;
    deferred = false;
  }
  return chars;
}

void ReplayValue::set_own(const char* s, size_t n) {
  std::memmove(own, s, n);
  own[n] = 0;
  chars = own;
  length = n;
}

void ReplayValue::copy_from(const ReplayValue& other) {
  numeric = other.numeric;
  number = other.number;
  integer = other.integer;
  deferred = other.deferred;
  decimals = other.decimals;
  whole = other.whole;
  if (other.deferred || other.chars != other.own) {
    chars = other.chars;
    length = other.length;
  } else {
    set_own(other.own, other.length);
  }
}

size_t CompiledForm::total_length(const Composition& c, const ReplayValue* values) const {
  size_t n = c.constants;
  for (size_t k = 0; k < c.count; ++k) n += values[values_[c.first + k]].length;
  return n;
}

bool CompiledForm::operand_text(const Operand& o, ReplayValue* values, Text& out) const {
  if (o.value == 0) return out.assign(texts_.data() + o.text, o.length);
  ReplayValue& v = values[o.value];
  const char* chars = v.text();
  const bool negative = v.negative();
  out.clear();
  if (negative != o.flip && !out.push_back('-')) return false;
  for (size_t i = negative ? 1 : 0; i < v.length; ++i)
    if (!out.push_back(chars[i])) return false;
  return true;
}

// The operand's text is the value's digits with a "-" when the markers and
// the value's own sign leave one: its number and integer follow from the
// value's.
CompiledForm::Reading CompiledForm::reading(const Operand& o, const ReplayValue* values) const {
  if (o.value == 0) return {o.numeric, o.null_word, o.number, o.integer};
  const ReplayValue& v = values[o.value];
  const bool negative = v.negative();
  const double magnitude = negative ? -v.number : v.number;
  const int32_t digits = negative ? negated(v.integer) : v.integer;
  const bool minus = negative != o.flip;
  return {v.numeric, false, minus ? -magnitude : magnitude, minus ? negated(digits) : digits};
}

bool CompiledForm::apply(const Step& s, int decimals, ReplayValue* values) const {
  const Reading r = reading(s.right, values);
  Value value;
  if (s.unary) {
    if (!r.numeric) return false;
    value = unary_value(s.op, texts_.data() + s.name, s.name_length, r.number, r.integer);
  } else {
    const Reading l = reading(s.left, values);
    if (s.op == Op::Eq || s.op == Op::Ne) {
      bool equal;
      if (l.numeric && r.numeric) {
        equal = l.number == r.number;
      } else {
        Text left, right;
        if (!operand_text(s.left, values, left) || !operand_text(s.right, values, right))
          return false;
        equal = std::strcmp(left.c_str(), right.c_str()) == 0;
      }
      value = equality_value(s.op, equal);
    } else {
      if (!(l.numeric || l.null_word) || !(r.numeric || r.null_word)) return false;
      if (numeric_value(s.op, {l.number, r.number, l.integer, r.integer}, value) < 0)
        return false;
    }
  }
  return write(value, decimals, values[s.made]) && total_length(s.after, values) <= kMaxExpression;
}

bool CompiledForm::end(const Step& s, ReplayValue* values) const {
  ReplayValue& out = values[s.made];
  const Segment& only = segments_[s.first_segment];
  if (s.segment_count == 1 && only.value != 0 && values[only.value].numeric) {
    // A number alone: integral values that are 32-bit integers lose their
    // decimals.
    const ReplayValue& v = values[only.value];
    if (v.number != static_cast<double>(v.integer)) {
      out.copy_from(v);
      return true;
    }
    return write(integer_value(v.integer), -1, out);
  }
  Text work;
  for (size_t k = 0; k < s.segment_count; ++k) {
    const Segment& seg = segments_[s.first_segment + k];
    if (seg.value == 0) {
      for (size_t i = 0; i < seg.length; ++i) work.push_back(texts_[seg.text + i]);
      continue;
    }
    ReplayValue& v = values[seg.value];
    const char* chars = v.text();
    work.push_back(v.negative() ? '^' : chars[0]);
    for (size_t i = 1; i < v.length; ++i) work.push_back(chars[i]);
  }
  Text text;
  format_final(work, text);
  out.deferred = false;
  out.set_own(text.c_str(), text.size());
  read_text(out);
  return true;
}

// ---------------------------------------------------------------------------
// The quick replay. Short integers (at most nine digits) read exactly, and
// results that are integral and short are written as "%ld" or "%1.Nf"
// write them, so the operators can work on the numbers alone. It gives way
// to the replay at anything else.

namespace {

constexpr size_t kShortResult = 21;

bool is_quick_operator(Op op) {
  switch (op) {
    case Op::Mul: case Op::Div: case Op::Mod: case Op::Add: case Op::Sub:
    case Op::Lt: case Op::Gt: case Op::Le: case Op::Ge: case Op::Eq: case Op::Ne:
    case Op::Nand: case Op::And: case Op::Nor: case Op::Xor: case Op::Xnor: case Op::Or:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CompiledForm::prepare_quick() {
  if (steps_.empty() || steps_.back().kind != Kind::End) return false;
  const auto numeric_constant = [](const Operand& o, Op op) {
    return o.value != 0 || o.numeric || (o.null_word && op != Op::Eq && op != Op::Ne);
  };
  for (const Step& s : steps_) {
    if (s.kind == Kind::Apply &&
        (s.unary || !is_quick_operator(s.op) || !numeric_constant(s.left, s.op) ||
         !numeric_constant(s.right, s.op)))
      return false;
    if (s.kind == Kind::End && (s.segment_count != 1 || segments_[s.first_segment].value == 0))
      return false;
  }
  // The longest texts of the quick replay: numbers of nine digits, results
  // of a sign, ten digits, a point and nine decimals.
  const auto mark = [this](Composition& c) {
    size_t longest = c.constants;
    for (size_t k = 0; k < c.count; ++k)
      longest += values_[c.first + k] <= slot_count_ ? kShortDigits : kShortResult;
    c.short_when_quick = longest <= kMaxExpression;
  };
  const auto mark_integral = [](Operand& o) {
    o.integral = o.value == 0 && std::fabs(o.number) < kShortIntegers &&
                 o.number == static_cast<double>(static_cast<int64_t>(o.number));
    o.whole = o.integral ? static_cast<int64_t>(o.number) : 0;
  };
  for (Step& s : steps_) {
    if (s.kind == Kind::End) continue;
    mark(s.after);
    if (s.kind == Kind::Begin) mark(s.before);
    if (s.kind == Kind::Apply) {
      mark_integral(s.left);
      mark_integral(s.right);
    }
  }
  return true;
}

size_t CompiledForm::QuickValue::text_length() {
  if (length == 0) length = integral_length(whole, decimals);
  return length;
}

size_t CompiledForm::quick_length(const Composition& c, QuickValue* values) const {
  if (c.short_when_quick) return 0;
  size_t n = c.constants;
  for (size_t k = 0; k < c.count; ++k) n += values[values_[c.first + k]].text_length();
  return n;
}

namespace {

constexpr int64_t kShortWholes = 10000000000;  // kShortIntegers

}  // namespace

// The whole number of an operand, with its sign; false for a constant that
// is not integral.
bool CompiledForm::whole_of(const Operand& o, const QuickValue* values, int64_t& whole) {
  if (o.value == 0) {
    whole = o.whole;
    return o.integral;
  }
  whole = o.flip ? -values[o.value].whole : values[o.value].whole;
  return true;
}

bool CompiledForm::quick_apply(const Step& s, int decimals, QuickValue* values) const {
  // A value's number with the sign the markers before it give (a constant
  // as it was read).
  const auto number = [values](const Operand& o) {
    if (o.value == 0) return o.number;
    return o.flip ? -values[o.value].number : values[o.value].number;
  };
  const auto integer = [values](const Operand& o) {
    if (o.value == 0) return o.integer;
    const int32_t x = values[o.value].integer;
    return o.flip ? negated(x) : x;
  };
  if ((s.op == Op::Mul || s.op == Op::Add || s.op == Op::Sub) && decimals >= 0) {
    // Integral operands: the product, sum or difference of their wholes,
    // which is the number's exact value while it is short (and when it is
    // not, the replay writes it).
    int64_t p, q;
    if (whole_of(s.left, values, p) && whole_of(s.right, values, q)) {
      int64_t r;
      const bool overflow = s.op == Op::Mul   ? __builtin_mul_overflow(p, q, &r)
                            : s.op == Op::Add ? __builtin_add_overflow(p, q, &r)
                                              : __builtin_sub_overflow(p, q, &r);
      if (overflow || r <= -kShortWholes || r >= kShortWholes) return false;
      values[s.made] = {static_cast<double>(r),
                        static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(r))), r,
                        decimals, 0};
      return quick_length(s.after, values) <= kMaxExpression;
    }
  }
  const double a = number(s.left), b = number(s.right);
  const int32_t x = integer(s.left), y = integer(s.right);
  // The arithmetic operators as numeric_value applies them, tested one by
  // one (a branch each predicts better than one jump through a table).
  // The divisions by zero are the replay's to report.
  Value value;
  if (s.op == Op::Mul) {
    value = number_value(a * b);
  } else if (s.op == Op::Add) {
    value = number_value(a + b);
  } else if (s.op == Op::Sub) {
    value = number_value(a - b);
  } else if (s.op == Op::Mod) {
    if (y == 0) return false;
    if (decimals >= 0) {
      // A 32-bit remainder is short and integral.
      const int32_t r = remainder_of(x, y);
      values[s.made] = {static_cast<double>(r), r, r, decimals, 0};
      return quick_length(s.after, values) <= kMaxExpression;
    }
    value = number_value(remainder_of(x, y));
  } else if (s.op == Op::Div) {
    if (b == 0.0) return false;
    value = number_value(a / b);
  } else if (s.op == Op::Eq || s.op == Op::Ne) {
    value = equality_value(s.op, a == b);
  } else if (numeric_value(s.op, {a, b, x, y}, value) < 0) {
    return false;
  }
  int64_t whole;
  int places = 0;
  if (value.integer) {
    whole = value.whole;
  } else if (decimals >= 0 && std::fabs(value.number) < kShortIntegers &&
             value.number == static_cast<double>(static_cast<int64_t>(value.number))) {
    whole = static_cast<int64_t>(value.number);
    places = decimals;
  } else {
    return false;
  }
  values[s.made] = {static_cast<double>(whole),
                    static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole))), whole,
                    places, 0};
  return quick_length(s.after, values) <= kMaxExpression;
}

int CompiledForm::quick_replay(const SlotText* numbers, char* text) const {
  if (!quick_) return -1;
  static std::array<QuickValue, kMaxValues + 1> values;
  for (int i = 0; i < slot_count_; ++i) {
    const SlotText& t = numbers[i];
    int32_t n = t.digits_value;
    if (n < 0) {
      if (t.length == 0 || t.length > kShortDigits) return -1;
      n = 0;
      for (size_t k = 0; k < t.length; ++k) {
        if (!is_digit(t.chars[k])) return -1;
        n = n * 10 + (t.chars[k] - '0');
      }
    }
    values[static_cast<size_t>(i + 1)] = {static_cast<double>(n), n, n, 0, t.length};
  }
  // (No operator of a quick form records a message: the divisions by zero
  // are left to the replay.)
  const int decimals = fixed_decimals(g_number_format.c_str());
  for (const Step& s : steps_) {
    switch (s.kind) {
      case Kind::Begin:
        if (quick_length(s.before, values.data()) > kMaxExpression) return -1;
        // Every value begins with a digit but for a negative result's sign.
        if (s.lead != 0 && (values[s.lead].whole >= 0) != s.lead_digit) return -1;
        break;
      case Kind::Apply:
        if (!quick_apply(s, decimals, values.data())) return -1;
        break;
      case Kind::End: {
        // A number alone: integral values that are 32-bit integers lose
        // their decimals.
        const QuickValue& v = values[segments_[s.first_segment].value];
        QuickValue& out = values[s.made];
        // (number is whole exactly)
        if (v.whole != v.integer)
          out = v;
        else
          out = {v.number, v.integer, v.integer, 0, 0};
        break;
      }
    }
  }
  const QuickValue& v = values[steps_.back().made];
  return write_integral(v.whole, v.decimals, text, kQuickText);
}

bool CompiledForm::replay(const SlotText* numbers, Text& result) const {
  char text[kQuickText];
  const int length = quick_replay(numbers, text);
  if (length >= 0) return result.assign(text, static_cast<size_t>(length));
  return full_replay(numbers, result);
}

bool CompiledForm::full_replay(const SlotText* numbers, Text& result) const {
  static std::array<ReplayValue, kMaxValues + 1> values;
  const QuietMessages quiet;
  const int decimals = fixed_decimals(g_number_format.c_str());
  for (int i = 0; i < slot_count_; ++i) {
    ReplayValue& v = values[static_cast<size_t>(i + 1)];
    v.deferred = false;
    v.chars = numbers[i].chars;
    v.length = numbers[i].length;
    read_text(v);
  }
  for (const Step& s : steps_) {
    switch (s.kind) {
      case Kind::Begin:
        if (total_length(s.before, values.data()) > kMaxExpression) return false;
        if (s.lead != 0) {
          ReplayValue& lead = values[s.lead];
          // (A result's sign stands as a marker in a working text; an
          // integral one begins with a digit otherwise.)
          const bool digit = !lead.negative() && (lead.deferred || is_digit(lead.chars[0]));
          if (digit != s.lead_digit) return false;
        }
        break;
      case Kind::Apply:
        if (!apply(s, decimals, values.data())) return false;
        break;
      case Kind::End:
        if (!end(s, values.data())) return false;
        break;
    }
  }
  // The last step ends the whole expression.
  if (steps_.empty() || quiet.attempted()) return false;
  ReplayValue& v = values[steps_.back().made];
  const char* chars = v.text();
  return result.assign(chars, v.length);
}

}  // namespace vorn::expr
