// The engine's public interface: what a host uses to configure and start it.
#pragma once
#include <cstdint>
#include <cstdio>

namespace vorn {

// Arguments handed to a callback hook. Each hook uses the fields its
// description names; texts are owned by the engine and valid during the call.
struct HookArgs {
  const char* text1 = nullptr;   // first text argument (usually the option name)
  const char* text2 = nullptr;   // second text argument
  const char* text3 = nullptr;   // third text argument
  char* buffer = nullptr;        // result or value buffer
  int count = 0;                 // word count
  char** tokens = nullptr;       // token vector
  FILE* stream = nullptr;        // current source stream
  int argc = 0;
  char** argv = nullptr;
};

using HookFn = int16_t (*)(HookArgs& args);

// The 21 hooks by number.
enum HookId : int {
  kHookVarAttribute = 0,
  kHookCallOption = 1,
  kHookForeachStep = 2,
  kHookExit = 3,
  kHookUnknownCommand = 4,
  kHookDebugStep = 5,
  kHookEchoOption = 6,
  kHookEchoblockOption = 7,
  kHookVarLookup = 8,
  kHookConditionOption = 9,
  kHookHostStart = 10,
  kHookListOption = 11,
  kHookPrompt = 12,
  kHookTestAttribute = 13,
  kHookReadOption = 14,
  kHookSelOption = 15,
  kHookScreenRestore = 16,
  kHookSetOption = 17,
  kHookSetblockOption = 18,
  kHookVarStore = 19,
  kHookUnsetOption = 20,
  kHookCount = 21
};

int engine_define(int option, const char* text);
int engine_set_hook(int hook, HookFn fn);
[[noreturn]] void engine_main(int argc, char** argv, char** envp);
// True when this program carries a bound script and is started under a name
// other than the engine's own (argument 0): its command-line arguments are
// then all the script's, and the host takes none of them as its options.
bool engine_is_bound_program(const char* argv0);

}  // namespace vorn
