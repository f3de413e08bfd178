// Commands bound to statement templates. A statement read again from its
// template has the same command word and the same literal words every
// time, so what the dispatcher and a loop decide by them is decided once:
// the command the word names, what a loop body makes of the statement, and
// for the commands that run most (set, the counting for, echo) a form of
// their own that works on the words and the template's bound variable
// paths. A fast form gives exactly what its command gives; at anything it
// does not cover it leaves the statement to the command, before it has
// changed anything.
//
// A binding may be used only while its statement is the one just read and
// before anything has run that may read statements of its own (an error
// report, a hook, a nested run): those may replace the template.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/commands/dispatcher_commands.h"
#include "engine/expr/bound_expression.h"
#include "engine/input/statement.h"
#include "engine/input/statement_templates.h"

namespace vorn {

using Action = Outcome (*)(int count, char** tok);

struct BoundCommand final : TemplateBinding {
  // What a loop body makes of the statement.
  enum class Role : uint8_t {
    kCommand,   // the dispatcher runs it
    kLoopEnd,   // the loop end word: the next pass
    kControl,   // while, for, break: the loop's control statement
  };
  // The control statement's own kind.
  enum class Control : uint8_t { kOther, kCountingFor };
  // The form a command takes for this statement.
  using Fast = bool (*)(const BoundCommand& bound, Statement& st, Outcome& outcome);

  const StatementTemplate* from = nullptr;
  int count = 0;            // the statement's count
  Role role = Role::kCommand;
  Control control = Control::kOther;
  bool marker = false;      // word 1 is the callpoint marker
  Action action = nullptr;  // what the dispatcher runs for word 1
  Fast fast = nullptr;      // the command's own form, or null
  uint8_t form = 0;         // which form, as the command names them
  // The expression of set -eval, made on its first run.
  mutable std::unique_ptr<BoundExpression> expression;

  // Word i (1-based) as the template has it: the insert that is the whole
  // word, or -1 when the word is literal or made of several parts.
  int target_word(int i) const;
  bool literal_word(int i) const;
  // Word i is the value of an insert and nothing else.
  bool value_word(int i) const;
  // The bound path of the target insert that is word i alone.
  BoundPath& target_path(int i) const;
};

// The binding of a statement read from a template, made when the template
// is read again; null for any other statement or with the shortcuts off.
const BoundCommand* make_bound_command(const Statement& st);
inline const BoundCommand* bound_command(const Statement& st) {
  if (!st.from_template) return nullptr;
  if (const TemplateBinding* b = st.from_template->binding.get())
    return static_cast<const BoundCommand*>(b);
  return make_bound_command(st);
}

// What the loop makes of a command word (its end word, a control word).
BoundCommand::Role loop_role_of(const char* word);
// The fast forms the commands offer for a statement: each sets `fast` and
// `form` when it covers the statement.
void bind_set(BoundCommand& bound, const Statement& st);
void bind_echo(BoundCommand& bound, const Statement& st);
// The dispatcher's command for a word.
Action command_action(const char* word);

}  // namespace vorn
