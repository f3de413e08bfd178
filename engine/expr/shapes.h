// Shapes of expressions and the cache of their compiled forms.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/expr/compiled.h"
#include "engine/expr/text.h"

namespace vorn::expr {

// The expression with its numbers taken out. A run of digits and points is
// a number unless the blanks that the preparation deletes would join it to
// a neighbour: to a word before it ("log10", "fix2") or another number.
struct Shape {
  std::array<char, kMaxExpression + 1> key;
  size_t key_length = 0;
  uint32_t hash = 2166136261u;
  std::array<Slot, kMaxExpression> slots;
  int slot_count = 0;

  void add(char c) {
    key[key_length++] = c;
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  std::string_view text() const { return {key.data(), key_length}; }
};

// The shape of a text of at most kMaxExpression characters; false for a
// text that has none (a quote in it).
bool make_shape(const char* text, size_t length, Shape& shape);

// The compiled form kept for the shape, or null (none kept, or the shape
// has none).
const CompiledForm* compiled_form(const Shape& shape);

// Evaluates the expression as the text evaluation does: by replaying the
// compiled form of its shape when there is one, else by the text
// evaluation, which then records the form for the next time.
int evaluate_by_shape(const char* text, Text& result);

// Evaluations answered by a compiled form so far.
long replay_count();
void count_replay();

}  // namespace vorn::expr
