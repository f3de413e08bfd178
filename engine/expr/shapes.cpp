// Shapes of expressions and the cache of their compiled forms.
#include "engine/expr/shapes.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/expr/compiled.h"
#include "engine/expr/operands.h"
#include "engine/frame/fast_paths.h"
#include "engine/frame/options.h"

namespace vorn::expr {

namespace {

// Stands for a number in a shape.
constexpr char kNumberMark = 1;
// Once this many shapes are kept, each new one overwrites an older one.
constexpr int kCachedForms = 16;

// Signs and exponents are not part of a number here: "-5" is a minus and a number, and in "1e5"
// the 5 stays in the key because a letter precedes it.
bool is_number_char(char c) { return is_digit(c) || c == '.'; }
bool is_word_char(char c) {
  return is_number_char(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

}  // namespace

// "a+12*3" gives the key a, +, mark, *, mark and the slots {2, 2} and {5, 1}. Each character adds
// at most one to the key, which leaves room for the modulus character at the end. Blanks are kept,
// so "1+2" and "1 + 2" are different shapes.
bool make_shape(const char* text, size_t length, Shape& shape) {
  size_t i = 0;
  while (i < length) {
    const char c = text[i];
    // A mark character in the text itself could not be told from a number taken out, so such a
    // text gets no shape.
    if (is_quote(c) || c == kNumberMark) return false;
    if (!is_number_char(c)) {
      shape.add(c);
      ++i;
      continue;
    }
    size_t end = i;
    while (end < length && is_number_char(text[end])) ++end;
    size_t before = i;
    while (before > 0 && text[before - 1] == ' ') --before;
    size_t after = end;
    while (after < length && text[after] == ' ') ++after;
    // The two sides differ: a letter after the run does not join it, one before it does, even
    // across blanks. In "2 lt 3" the 2 becomes a slot and the 3 stays in the key, so "2 lt 4" is
    // another shape.
    const bool joined = (before > 0 && is_word_char(text[before - 1])) ||
                        (after < length && is_number_char(text[after]));
    if (joined) {
      for (size_t k = i; k < end; ++k) shape.add(text[k]);
    } else {
      shape.add(kNumberMark);
      shape.slots[static_cast<size_t>(shape.slot_count++)] = {static_cast<uint8_t>(i),
                                                              static_cast<uint8_t>(end - i)};
    }
    i = end;
  }
  // The modulus character changes which characters are operators.
  shape.add(g_options.modulus_char);
  return true;
}

namespace {

struct CachedForm {
  std::string key;
  uint32_t hash = 0;
  bool compiled = false;  // false: the shape has no compiled form
  CompiledForm form;
};

// Entries fill up in order, then are overwritten in turn starting from the first. A pointer from
// find is good only until add reuses its entry.
struct FormCache {
  std::array<CachedForm, kCachedForms> entries;
  int used = 0;
  int next_replace = 0;

  const CachedForm* find(const Shape& shape) const {
    for (int i = 0; i < used; ++i) {
      const CachedForm& f = entries[static_cast<size_t>(i)];
      // The hash only rules out most entries quickly; the full key decides, so two shapes with
      // equal hashes are not mixed up.
      if (f.hash == shape.hash && f.key == shape.text()) return &f;
    }
    return nullptr;
  }
  // Does not look for an existing entry; evaluate_by_shape calls it only after find has failed.
  void add(const Shape& shape, bool compiled, CompiledForm form) {
    CachedForm* f;
    if (used < kCachedForms) {
      f = &entries[static_cast<size_t>(used++)];
    } else {
      f = &entries[static_cast<size_t>(next_replace)];
      next_replace = (next_replace + 1) % kCachedForms;
    }
    f->key = shape.text();
    f->hash = shape.hash;
    f->compiled = compiled;
    f->form = std::move(form);
  }
};
FormCache g_forms;
long g_replays = 0;

// The destructor sets null and not the earlier recorder, so these scopes must not be nested.
struct RecordingScope {
  explicit RecordingScope(Recorder& r) { g_recorder = &r; }
  ~RecordingScope() { g_recorder = nullptr; }
  RecordingScope(const RecordingScope&) = delete;
  RecordingScope& operator=(const RecordingScope&) = delete;
};

}  // namespace

int evaluate_by_shape(const char* text, Text& result) {
  const size_t length = std::strlen(text);
  Shape shape;
  if (!g_fast_paths || length > kMaxExpression || !make_shape(text, length, shape))
    return evaluate_chars(text, result);
  if (const CachedForm* cached = g_forms.find(shape)) {
    std::array<SlotText, kMaxExpression> numbers;
    for (int k = 0; k < shape.slot_count; ++k) {
      const Slot& slot = shape.slots[static_cast<size_t>(k)];
      numbers[static_cast<size_t>(k)] = {text + slot.start, slot.length, -1};
    }
    // A shape known to have no form, or a replay that declines, goes to the ordinary evaluation
    // without being recorded again.
    if (cached->compiled && cached->form.replay(numbers.data(), result)) {
      ++g_replays;
      return 0;
    }
    return evaluate_chars(text, result);
  }
  Text input;
  input.assign(text, length);
  for (int k = 0; k < shape.slot_count; ++k) {
    const Slot& slot = shape.slots[static_cast<size_t>(k)];
    // Slot k gets origin k + 1, because 0 means a character of the expression itself.
    input.set_origins(slot.start, slot.length, static_cast<Origin>(k + 1));
  }
  Recorder recorder(text, shape.slots.data(), shape.slot_count);
  int status;
  {
    const RecordingScope scope(recorder);
    status = evaluate_text(input, result);
  }
  // A failed evaluation is not cached, so the same shape is recorded afresh next time.
  if (status == 0) g_forms.add(shape, recorder.usable(), recorder.take());
  return status;
}

// The pointer leads into the cache, so use it before another evaluation can replace the entry.
const CompiledForm* compiled_form(const Shape& shape) {
  const CachedForm* cached = g_forms.find(shape);
  return cached && cached->compiled ? &cached->form : nullptr;
}

long replay_count() { return g_replays; }
// evaluate_by_shape counts its own replays; calling this for the same evaluation would count it
// twice.
void count_replay() { ++g_replays; }

}  // namespace vorn::expr
