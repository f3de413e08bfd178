// The interactive mode: the start-up script, then one prompt turn after
// another until the input ends or a statement ends the engine.
#include "engine/run/prompt.h"

#include <cstdio>
#include <cstdlib>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/commands/cycle.h"
#include "engine/frame/debugger.h"
#include "engine/frame/errors.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/paths.h"
#include "engine/frame/loop_work_file.h"
#include "engine/frame/workfiles.h"
#include "engine/input/source.h"
#include "engine/run/lifecycle.h"
#include "engine/screen/console.h"
#include "engine/screen/history.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

void call_simple_hook(int hook) {
  HookArgs args;
  call_hook(hook, args);
}

void host_start(int argc, char** argv) {
  HookArgs args;
  args.argc = argc;
  args.argv = argv;
  call_hook(kHookHostStart, args);
  enter_top_view();
  view_enter(g_ctx.view_path.c_str());
}

void show_prompt() {
  goto_bottom_line();
  console::clreol();
  FILE* out = console_stream();
  std::fputs(g_options.prompt.c_str(), out);
  std::fflush(out);
}

// A turn runs the first statement typed that has a command word; empty
// lines and comments only bring the prompt back.
class TypedStatement final : public StatementTaker {
 public:
  Take take(Statement& st, int&) override { return st.count < 2 ? Take::kGoOn : Take::kDispatch; }
  bool ends_after(int&) override { return true; }
};

// One turn of the interactive loop: reset, prompt, read, dispatch. The end
// of the input ends the engine.
void interactive_turn() {
  turn_reset();
  clear_run_state();
  g_debug_state = DebugState::kOff;
  g_console_reader.prompt_mode = true;
  g_ctx.source_name.clear();
  source_seek(0);
  loop_work_file::rewind();
  if (g_cmd_file) std::rewind(g_cmd_file);
  call_simple_hook(kHookScreenRestore);
  console_prepare();
  goto_bottom_line();
  call_simple_hook(kHookPrompt);
  console::setcursortype(2);
  console::textattr(start_attribute());
  RunRules rules;
  rules.from_console = true;
  rules.before_read = show_prompt;
  TypedStatement typed;
  if (run_statements(rules, &typed).end == CycleEnd::kInput) throw EngineExit{};
}

}  // namespace

[[noreturn]] void run_interactive(int argc, char** argv) {
  load_history_file(std::getenv("VORN_HISTFILE"));
  try {
    if (std::FILE* f = std::fopen(g_paths.startup_script.c_str(), "r")) {
      std::fclose(f);
      g_ctx.source_name = g_paths.startup_script;
      run_source_file(g_paths.startup_script.c_str());
    } else if (!hook_installed(kHookHostStart)) {
      std::fprintf(console_stream(), "VORN %s command interpreter\n", kVersionText);
    }
  } catch (RecoveryJump&) {
  }
  host_start(argc, argv);
  for (;;) {
    try {
      for (;;) interactive_turn();
    } catch (RecoveryJump&) {
      host_start(argc, argv);
    }
  }
}

}  // namespace vorn
