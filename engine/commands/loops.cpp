// Loops over the source file. A running loop reads its body's statements
// itself and seeks back to the body start at the loop end word, so the body
// is read from the file on every pass. The values a list `for` walks
// through are lines of the loop work file, which nested loops share as a
// stack of sections, each closed by the section mark.
#include "engine/commands/loops.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/commands/bound_command.h"
#include "engine/commands/context.h"
#include "engine/commands/cycle.h"
#include "engine/commands/loop_table.h"
#include "engine/input/source.h"
#include "engine/frame/stack.h"
#include "engine/commands/block_scan.h"
#include "engine/commands/commands.h"
#include "engine/commands/conditions.h"
#include "engine/commands/set.h"
#include "engine/expr/eval.h"
#include "engine/frame/debugger.h"
#include "engine/frame/errors.h"
#include "engine/frame/loop_work_file.h"
#include "engine/frame/workfiles.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/redirect.h"
#include "engine/input/statement.h"
#include "engine/vars/store.h"
#include "engine/vars/views.h"

namespace vorn {

namespace {

constexpr int kElementChars = 123;        // an element of a list for
constexpr size_t kFileLineChars = 119;    // a line of a file for
constexpr int kMemberPathChars = kMaxPathChars - 1;

// What run_loop keeps for its control statement.
struct LoopRun {
  int level = 0;
  uint32_t serial = 0;
  int32_t body_start = 0;
  bool first_pass = true;
  int32_t current = 0;  // counting for
  int32_t end_value = 0;
  int32_t step = 0;
  std::string member_path;  // foreach
};

// This loop's record; the table no longer holding it is a sequencing fault.
LoopRecord& own_record(const LoopRun& run) {
  LoopRecord* record = loop_record(run.level);
  if (!record || record->serial != run.serial) report_constraint("Control loop sequencing");
  return *record;
}

// Ends a loop: releases it and the loops above it and skips to the line
// after its loop end word.
int end_loop(const LoopRun& run) {
  LoopRecord* record = loop_record(run.level);
  if (loop_record(0) && (!record || record->serial != run.serial))
    report_constraint("Control loop sequencing");
  release_loops_from(run.level);
  skip_to_end_word(g_options.loop_word.c_str(), g_options.loop_end_word.c_str());
  if (g_ctx.loop_flag > 0) --g_ctx.loop_flag;
  return 0;
}

// Creates the record of a new loop at the loop level; its list goes where
// the used part of the loop work file ends.
LoopRun start_loop() {
  LoopRecord* record = &push_loop_record();
  if (g_loop_file) {
    const long start = loop_work_file::tell();
    const long mark = loop_work_file::skip_past_mark();
    record->section_start = static_cast<int32_t>(start);
    record->list_start = static_cast<int32_t>(mark < 0 ? 0 : mark);
    loop_work_file::seek(record->list_start);
  }
  ++g_ctx.loop_flag;
  LoopRun run;
  run.level = record->level;
  run.serial = record->serial;
  return run;
}

// The control statement of a loop is fixed by its place in the file.
// 0 when this is it, else the result of the error report.
int control_check(const LoopRun& run, bool& refused) {
  LoopRecord& record = own_record(run);
  int32_t here = source_tell();
  if (record.control_position == 0) record.control_position = here;
  refused = here != record.control_position;
  if (!refused) return 0;
  end_loop(run);
  return report_here("Multiple loop control statements");
}

// ---------------------------------------------------------------------------
// foreach.

int foreach_pass(LoopRun& run, int count, char** tok) {
  bool names = false;
  const char* var = nullptr;
  const char* view = nullptr;
  if (count == 5 && word_equal(tok[3], "in")) {
    var = tok[2];
    view = tok[4];
  } else if (count == 6 && word_equal(tok[4], "in") &&
             (option_match(tok[2], "-value") || option_match(tok[2], "-name"))) {
    names = option_match(tok[2], "-name");
    var = tok[3];
    view = tok[5];
  } else {
    return report_here("Syntax error in 'foreach' statement");
  }
  std::string view_name = std::strncmp(view, "(view) ", 7) == 0 ? view + 7 : view;
  char member[kNameBuffer + 1];
  const char* from = run.first_pass ? view_name.c_str() : run.member_path.c_str();
  if (attr_read(from, run.first_pass ? "first" : "next", member) != 0) return report_store();
  if (std::strcmp(member, kNullText) == 0) {
    if (!run.first_pass) return 1;
    return report_here("Variable '%s' not subscripted", view);
  }
  run.member_path = view_name + g_options.path_sep + member;
  if (run.member_path.size() > static_cast<size_t>(kMemberPathChars))
    run.member_path.resize(kMemberPathChars);
  char element[kNameBuffer + 1];
  if (names) {
    std::snprintf(element, sizeof element, "%s", member);
  } else if (var_read_expand(run.member_path.c_str(), element, kNameBuffer) != 0) {
    return report_store();
  }
  if (run.first_pass) {
    HookArgs args;
    args.text1 = var;
    if (call_hook(kHookForeachStep, args) == 1) return -1;
  }
  if (var_store(var, element) != 0) return report_store();
  return 0;
}

// ---------------------------------------------------------------------------
// The counting for.

// The counter's variable: through its bound path when the template has
// word 2 as a target alone.
int store_counter(const char* var, int32_t value, BoundPath* bound) {
  char text[16];
  *std::to_chars(text, text + sizeof text - 1, value).ptr = 0;
  const int stored = bound ? bound->store(var, text) : var_store(var, text);
  if (stored != 0) return report_store();
  return 0;
}

int counting_first_pass(LoopRun& run, int count, char** tok, BoundPath* bound) {
  const char* var = tok[2];
  if (count > 9) return report_here("Syntax error in 'for' statement");
  if (!has_var_prefix(var) && !g_options.optional_prefix)
    return report_here("Misplaced '%s' prefix in variable name", prefix_text());
  int32_t step = 1;
  if (first_chars_equal(token_at(count, tok, 7), "by")) {
    const char* by = token_at(count, tok, 8);
    if (test_attribute(by, "integer") != 1) return report_here("Non-numeric 'by' value");
    step = atol32(by);
  }
  if (test_attribute(tok[4], "integer") != 1) return report_here("Non-numeric 'for' start value");
  if (test_attribute(tok[6], "integer") != 1) return report_here("Non-numeric 'for' end value");
  int32_t start = atol32(tok[4]);
  int32_t end = atol32(tok[6]);
  if ((start < end && step < 0) || (start > end && step > 0) || step == 0) return 1;
  run.current = start;
  run.end_value = end;
  run.step = step;
  return store_counter(var, start, bound);
}

int counting_for(LoopRun& run, int count, char** tok, BoundPath* bound) {
  if (run.first_pass) return counting_first_pass(run, count, tok, bound);
  int64_t next = int64_t{run.current} + run.step;
  run.current = static_cast<int32_t>(static_cast<uint32_t>(next));
  int status = store_counter(tok[2], run.current, bound);
  if (status != 0) return status;
  // A count that would leave the 32-bit range has passed every end value.
  if (next != run.current) return 1;
  if (run.step < 0 ? run.current < run.end_value : run.current > run.end_value) return 1;
  return 0;
}

// ---------------------------------------------------------------------------
// The file for.

int open_loop_file(LoopRecord& record, int count, char** tok) {
  if (count != 6 && count != 9) return report_here("Wrong argument count");
  if (!has_var_prefix(tok[3]) && !g_options.optional_prefix)
    return report_here("Misplaced '%s' in 'for' command", prefix_text());
  if (!word_equal(tok[4], "=")) return report_here("Misplaced '=' in 'for' command");
  FILE* file = open_tracked(tok[5], "r");
  if (!file) return report_here("File '%s' not found", tok[5]);
  record.file = file;
  if (count == 9) {
    record.first_line = text_short(tok[6]);
    record.last_line = text_short(tok[8]);
    if (record.first_line < 1 || record.last_line < 1 || !word_equal(tok[7], "to")) {
      record.first_line = 1;
      record.last_line = kLastLineDefault;
      int status = report_here("Invalid line specification");
      if (status != 0) return status;
    }
  }
  while (record.line_count < record.first_line - 1) {
    int c = next_char(file);
    if (c == -1 || c == kSectionMark) break;
    if (c == '\n') ++record.line_count;
  }
  return 0;
}

int file_for(LoopRun& run, int count, char** tok) {
  LoopRecord& record = own_record(run);
  if (!record.file) {
    int status = open_loop_file(record, count, tok);
    if (status != 0 || !record.file) return status;
  }
  std::string line;
  for (;;) {
    int c = next_char(record.file);
    if (c == -1 || c == kSectionMark) return 1;  // a last line without a line end is left out
    if (c == '\n') break;
    if (line.size() >= kFileLineChars) break;  // the rest comes on the next pass
    line += static_cast<char>(c);
  }
  if (record.line_count >= record.last_line) return 1;
  ++record.line_count;
  if (var_store(tok[3], line.c_str()) != 0) return report_store();
  return 0;
}

// ---------------------------------------------------------------------------
// The list for.

// The words of a list for that the passes need, copied: the command of
// for -cmd may read statements of its own.
struct ListWords {
  std::string option;  // word 2
  std::string third;   // word 3
  std::string fifth;   // word 5
};

// Writes the members of a view (values or names) as the loop's list.
int list_from_view(const char* name, bool names) {
  VarNode* node = var_find(name);
  if (!node || !is_view(node) || !first_member(node->members))
    return report_here("Argument is not a view");
  for (VarNode* m = first_member(node->members); m; m = next_member(m)) {
    const char* text = names ? m->name.c_str() : (m->value.has_value() ? m->value.c_str() : kNullText);
    loop_work_file::write_line(text);
  }
  return 0;
}

int list_from_text(int count, char** tok) {
  const char* mode = "word";
  if (word_equal(token_at(count, tok, 6), "by")) {
    if (count != 8) return report_here("Wrong argument count");
    mode = tok[7];
  } else if (count != 6) {
    return report_here("Wrong argument count");
  }
  strip_quotes(tok[5]);
  if (split_to_view(tok[3], tok[5], mode) != 0) return report_store();
  VarNode* node = var_find(tok[3]);
  if (!node) return report_here("Syntax error in 'list' qualifier");
  for (VarNode* m = first_member(node->members); m; m = next_member(m))
    loop_work_file::write_line(m->value.c_str());
  var_delete(tok[3]);
  return 0;
}

// Runs words 5 onward as a statement with its output in the command work
// file and copies the output lines into the loop's list.
int list_from_command(int count, char** tok, int32_t list_start) {
  FILE* cmd = g_cmd_file;
  if (!cmd) return -1;
  long noted = std::ftell(cmd);
  g_ctx.current_output = cmd;
  int status = dispatch(count - 4, tok + 4);
  write_section_mark(cmd);
  int write_error = stream_write_error(cmd);
  std::fseek(cmd, noted, SEEK_SET);
  g_ctx.current_output = g_ctx.base_output;
  if (status != 0) return -1;
  if (write_error) return report_here(std::strerror(write_error));
  // Loops of the command may have moved the loop work file.
  loop_work_file::seek(list_start);
  std::string lines;
  int c;
  while ((c = std::fgetc(cmd)) != EOF && c != kSectionMark) lines += static_cast<char>(c);
  loop_work_file::write(lines.data(), lines.size());
  std::fseek(cmd, noted, SEEK_SET);
  return 0;
}

// Writes the list of a list for at the loop's list start, ends it with the
// section mark and sets the file back to its start.
int prepare_list(const LoopRun& run, int count, char** tok) {
  const char* option = token_at(count, tok, 2);
  const char* third = token_at(count, tok, 3);
  if (!has_var_prefix(option) && !has_var_prefix(third) && !g_options.optional_prefix)
    return report_here("Misplaced '%s' in 'for' command", prefix_text());
  if (!word_equal(third, "=") && !word_equal(token_at(count, tok, 4), "="))
    return report_here("Misplaced '=' in 'for' command");
  if (!g_loop_file) return -1;
  int32_t list_start = own_record(run).list_start;
  loop_work_file::seek(list_start);
  auto view_word = [&](int i) {
    const char* word = token_at(count, tok, i);
    return std::strlen(word) > 7 ? word + 7 : "";
  };
  int status = 0;
  if (option_match(option, g_options.cmd_option.c_str())) {
    status = list_from_command(count, tok, list_start);
  } else if (option_match(option, "-value")) {
    status = list_from_view(view_word(5), false);
  } else if (option_match(option, "-list")) {
    status = list_from_text(count, tok);
  } else if (option_match(option, "-name")) {
    status = list_from_view(view_word(5), true);
  } else if (is_option_word(option) && test_attribute(option, "float") != 1) {
    return report_here("Unknown command option");
  } else {
    const char* view = token_at(count, tok, 4);
    if (std::strncmp(view, "(view) ", 7) != 0 || !has_var_prefix(view + 7))
      return report_here("Argument is not a view");
    status = list_from_view(view + 7, false);
  }
  if (status != 0) return status;
  loop_work_file::write_mark();
  int write_error = loop_work_file::flush();
  loop_work_file::seek(list_start);
  if (write_error) return report_here(std::strerror(write_error));
  return 0;
}

// Takes the next element of the list into the loop variable. 1 at the end
// of the list.
int next_element(LoopRun& run, const ListWords& words) {
  std::string text;
  int result = 0;
  for (;;) {
    int c = loop_work_file::next_char();
    if (c == EOF || c == kSectionMark) {
      result = 1;
      break;
    }
    if (c == '\n') break;
    if (text.size() < static_cast<size_t>(kElementChars)) text += static_cast<char>(c);
  }
  if (result == 0) {
    const std::string* target = &words.option;
    if (!has_var_prefix(words.option.c_str())) {
      if (is_option_word(words.option.c_str()))
        target = &words.third;
      else if (!g_options.optional_prefix)
        return report_here("Syntax error in 'for' statement");
    }
    if (var_store(target->c_str(), text.c_str()) != 0) return report_store();
  }
  // The block whose output for -cmd took ran on the first pass only.
  if (!run.first_pass && option_match(words.option.c_str(), g_options.cmd_option.c_str())) {
    if (first_chars_equal(words.fifth.c_str(), "startb"))
      skip_to_end_word("startblock", "endblock");
    else if (first_chars_equal(words.fifth.c_str(), "echob"))
      skip_to_end_word("echoblock", "endblock");
  }
  run.first_pass = false;
  return result;
}

int list_for(LoopRun& run, int count, char** tok) {
  ListWords words{token_at(count, tok, 2), token_at(count, tok, 3), token_at(count, tok, 5)};
  if (run.first_pass) {
    int status = prepare_list(run, count, tok);
    if (status != 0) return status;
  }
  if (!g_loop_file) return 1;
  return next_element(run, words);
}

// ---------------------------------------------------------------------------
// The statements of the body.

// What a statement of the body asks of the loop.
enum class Step { go_on, next_pass, end, leave };

struct StepResult {
  Step step = Step::go_on;
  int status = 0;
};

StepResult leave(int status) { return {Step::leave, status}; }

// A control statement's result: negative ends the loop with -1, 1 ends it,
// 0 lets the body go on.
StepResult control_result(const LoopRun& run, int result) {
  if (result < 0) {
    end_loop(run);
    return leave(-1);
  }
  if (result == 1) return {Step::end, 0};
  return {Step::go_on, 0};
}

StepResult break_statement(const LoopRun& run, int count, char** tok) {
  const char* option = token_at(count, tok, 2);
  if (option_match(option, "-next")) return {Step::next_pass, 0};
  if (option_match(option, "-all")) {
    end_loop(run);
    // The outer loops of this call level end when they see the flag.
    if (g_ctx.loop_flag > 0)
      g_ctx.sequencing_flag = 1;
    else
      g_ctx.loop_flag = 0;
    return leave(0);
  }
  if (option_match(option, "-loop") || count < 3) return {Step::end, 0};
  end_loop(run);
  return leave(report_here("Unknown command option"));
}

StepResult counting_statement(LoopRun& run, int count, char** tok, BoundPath* bound) {
  int result = counting_for(run, count, tok, bound);
  run.first_pass = false;
  return control_result(run, result);
}

StepResult for_statement(LoopRun& run, int count, char** tok) {
  if (std::strcmp(tok[1], "foreach") == 0) {
    int result = foreach_pass(run, count, tok);
    if (result == 0) run.first_pass = false;
    return control_result(run, result);
  }
  if (word_equal(token_at(count, tok, 3), "=") && word_equal(token_at(count, tok, 5), "to"))
    return counting_statement(run, count, tok, nullptr);
  if (option_match(token_at(count, tok, 2), "-file"))
    return control_result(run, file_for(run, count, tok));
  return control_result(run, list_for(run, count, tok));
}

// Ends the loop and returns true when a break -all, a return or the end of
// a call asks for it after a statement.
bool must_stop_after_statement(const LoopRun& run) {
  if (!g_ctx.sequencing_flag && !g_pending_return && !g_ctx.return_flag) return false;
  end_loop(run);
  if (g_ctx.loop_flag == 0) g_ctx.sequencing_flag = 0;
  return true;
}

// The body of a running loop, as the statement cycle hands it over: the
// loop takes its end word and its control statements; the dispatcher runs
// the others.
class LoopBody final : public StatementTaker {
 public:
  explicit LoopBody(LoopRun& run) : run_(run) {}

  Take take(Statement& st, int& status) override {
    status = 0;
    // The call the loop runs in has ended.
    if (g_ctx.call_level > 0 && g_ctx.return_flag) return Take::kEnd;
    if (st.count < 2) return Take::kDispatch;
    // The control statements are taken by the loop, never by the
    // dispatcher.
    const BoundCommand* bound = bound_command(st);
    const BoundCommand::Role role = bound ? bound->role : loop_role_of(st.tok[1]);
    if (role == BoundCommand::Role::kLoopEnd) return next_pass();
    if (role != BoundCommand::Role::kControl) return Take::kDispatch;
    // A redirection on a control statement is closed at once.
    finish_output();
    StepResult result = control_statement(st.count, st.tok, bound);
    switch (result.step) {
      case Step::go_on:
        if (!must_stop_after_statement(run_)) return Take::kGoOn;
        ended_ = true;
        return Take::kEnd;
      case Step::next_pass:
        return next_pass();
      case Step::end:
        return Take::kEnd;
      case Step::leave:
        ended_ = true;
        status = result.status;
        return Take::kEnd;
    }
    return Take::kEnd;
  }

  bool ends_after(int& status) override {
    status = 0;
    ended_ = must_stop_after_statement(run_);
    // The loop end word, read next, would only start the next pass.
    if (!ended_ && nothing_watches() && skipped_loop_end()) next_pass();
    return ended_;
  }

  // True when the loop has already been ended (and released) by a step.
  bool ended() const { return ended_; }

 private:
  // Nothing would see a statement that is only read (the steps before a
  // statement: the debugger's checks and the interrupt).
  static bool nothing_watches() { return g_debug_state == DebugState::kOff && !g_interrupt_pending; }
  static bool is_bound_loop_end(const StatementTemplate& t) {
    const auto* bound = static_cast<const BoundCommand*>(t.binding.get());
    return bound && bound->role == BoundCommand::Role::kLoopEnd;
  }

  // Skips the loop end word when it follows. Once it has been skipped, only
  // the place where it stood is looked at; a body that never ends in it
  // (the last statement is a control statement) stops being looked at
  // after a few passes.
  bool skipped_loop_end() {
    const int32_t here = source_tell();
    if (end_word_at_ >= 0 ? here != end_word_at_ : passes_ > kPassesToFindEnd) return false;
    if (!skip_plain_statement(g_ctx.source, is_bound_loop_end)) return false;
    end_word_at_ = here;
    return true;
  }

  // The body starts where the loop word's line ends, so a pass begins with
  // the empty rest of that line; while nothing watches, the pass starts
  // after it.
  Take next_pass() {
    ++passes_;
    source_seek(run_.body_start);
    if (nothing_watches()) skip_empty_statement(g_ctx.source);
    return Take::kGoOn;
  }

  StepResult control_statement(int count, char** tok, const BoundCommand* bound) {
    const char* word = tok[1];
    if (first_chars_equal(word, "break")) return break_statement(run_, count, tok);
    bool refused = false;
    int status = control_check(run_, refused);
    if (refused) return leave(status);
    if (first_chars_equal(word, "while")) return control_result(run_, loop_condition(count, tok));
    if (bound && bound->control == BoundCommand::Control::kCountingFor)
      return counting_statement(run_, count, tok,
                                bound->target_word(2) >= 0 ? &bound->target_path(2) : nullptr);
    return for_statement(run_, count, tok);
  }

  // The loop end word is bound (and can be skipped) from its third reading.
  static constexpr int kPassesToFindEnd = 4;

  LoopRun& run_;
  bool ended_ = false;
  int passes_ = 0;
  int32_t end_word_at_ = -1;  // where the skipped loop end word stood
};

}  // namespace

// ---------------------------------------------------------------------------

int run_loop(int count, char** tok) {
  if (!g_ctx.source) return -1;
  if (stack_nearly_full()) report_constraint("loop nesting level");
  check_limit(loop_level() + 1, kLoopSlots, "absolute nested loops");
  LoopRun run = start_loop();
  run.body_start = source_tell();
  LoopBody body(run);
  CycleResult result = run_statements(RunRules{}, &body);
  switch (result.end) {
    case CycleEnd::kTaken:
      if (!body.ended()) end_loop(run);
      return result.status;
    case CycleEnd::kFailed:
      end_loop(run);
      return -1;
    case CycleEnd::kInput:
      end_loop(run);
      return result.status;
    case CycleEnd::kReturn:
    case CycleEnd::kEndWord:
      break;
  }
  end_loop(run);
  return 0;
}

int cmd_loop(int count, char** tok) { return run_loop(count, tok); }

int loop_condition(int count, char** tok) {
  const char* option = token_at(count, tok, 2);
  size_t length = std::strlen(option);
  int truth = 0;
  if (option_match(option, g_options.cmd_option.c_str())) {
    if (count != 3) return report_here("Wrong argument count");
    truth = command_condition();
  } else if (count == 3 && is_option_word(option)) {
    HookArgs args;
    args.text1 = option + 1;
    truth = call_hook(kHookConditionOption, args);
    if (truth < 0) return report_here("Unknown command option");
  } else if (option_match(option, g_options.eval_option.c_str()) && length <= 5) {
    truth = expression_condition(count - 1, tok + 2);
  } else if (option_match(option, "-test") && length <= 5) {
    truth = condition_list(count - 1, tok + 2);
  } else if (option_match(option, "-not") && length <= 4) {
    truth = condition_list(count - 1, tok + 2);
    if (truth >= 0) truth = truth == 0 ? 1 : 0;
  } else if (is_option_word(option) && test_attribute(option, "float") != 1) {
    HookArgs args;
    args.text1 = option + 1;
    args.text2 = token_at(count, tok, 3);
    truth = call_hook(kHookConditionOption, args);
    if (truth < 0) return report_here("Unknown command option");
  } else {
    truth = condition_list(count, tok + 1);
  }
  if (truth < 0) return truth;
  return truth == 0 ? 1 : 0;
}


}  // namespace vorn
