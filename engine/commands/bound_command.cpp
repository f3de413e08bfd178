// Binding a statement template's command once.
#include "engine/commands/bound_command.h"

#include <cstring>
#include <memory>

#include "engine/frame/fast_paths.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"

namespace vorn {

namespace {

// A template is bound on its second reading: most statements that are read
// once are never read again.
constexpr uint32_t kReadsBeforeBinding = 2;

// Words count from 1 here, as in tok, while t.words starts at 0. Nothing checks the range, so
// callers test i against count first.
const StatementTemplate::Word& word_of(const StatementTemplate& t, int i) {
  return t.words[static_cast<size_t>(i - 1)];
}

// The counting for: word 3 "=", word 5 "to", all literal.
bool is_counting_for(const BoundCommand& b, const Statement& st) {
  // A count of 7 means words 1 to 6 exist, so tok[3] and tok[5] can be read. Both must be literal
  // because the decision is kept for later readings, where an inserted word could differ.
  return b.count >= 7 && b.literal_word(3) && b.literal_word(5) &&
         word_equal(st.tok[3], "=") && word_equal(st.tok[5], "to") &&
         std::strcmp(st.tok[1], "foreach") != 0;
}

std::unique_ptr<BoundCommand> make_binding(const StatementTemplate& t, const Statement& st) {
  auto b = std::make_unique<BoundCommand>();
  // These two come first: literal_word, used by is_counting_for below, reads both.
  b->from = &t;
  b->count = st.count;
  // Without a first word the defaults stand: kCommand, no action and no fast form.
  if (st.count <= 1) return b;
  const char* word = st.tok[1];
  b->marker = word_equal(word, g_options.callpoint_marker.c_str());
  b->action = command_action(word);
  b->role = loop_role_of(word);
  if (b->role == BoundCommand::Role::kControl && is_counting_for(*b, st))
    b->control = BoundCommand::Control::kCountingFor;
  if (!b->marker) {
    bind_set(*b, st);
    bind_echo(*b, st);
  }
  return b;
}

}  // namespace

// The result is an index into the template's inserts, not a word number.
int BoundCommand::target_word(int i) const {
  if (i < 1 || i >= count) return -1;
  const StatementTemplate::Word& w = word_of(*from, i);
  if (w.value || w.literal != 0 || w.insert_count != 1) return -1;
  return from->inserts[w.first_insert].target ? w.first_insert : -1;
}

bool BoundCommand::literal_word(int i) const {
  return i >= 1 && i < count && word_of(*from, i).insert_count == 0;
}

bool BoundCommand::value_word(int i) const {
  return i >= 1 && i < count && word_of(*from, i).value;
}

// Call only for a word where target_word(i) is not -1, since the result is used as an index
// unchecked.
BoundPath& BoundCommand::target_path(int i) const {
  return from->inserts[static_cast<size_t>(target_word(i))].path;
}

const BoundCommand* make_bound_command(const Statement& st) {
  // The template owns the binding: at replays 1 this returns null, at 2 it stores one, and
  // bound_command then finds it directly.
  const StatementTemplate* t = st.from_template;
  if (t->replays < kReadsBeforeBinding || !g_fast_paths) return nullptr;
  t->binding = make_binding(*t, st);
  return static_cast<const BoundCommand*>(t->binding.get());
}

BoundCommand::Role loop_role_of(const char* word) {
  // Tested first, so a configured end word that begins like a control word still ends the loop.
  if (word_equal(word, g_options.loop_end_word.c_str())) return BoundCommand::Role::kLoopEnd;
  switch (word[0]) {
    case 'b': return first_chars_equal(word, "break") ? BoundCommand::Role::kControl : BoundCommand::Role::kCommand;
    case 'w': return first_chars_equal(word, "while") ? BoundCommand::Role::kControl : BoundCommand::Role::kCommand;
    case 'f': return first_chars_equal(word, "for") ? BoundCommand::Role::kControl : BoundCommand::Role::kCommand;
    default: return BoundCommand::Role::kCommand;
  }
}

}  // namespace vorn
