// The host hooks of conditions, loops and text blocks (9, 13, 2, 7, 18),
// run through small scripts in the engine itself, and the loop table after
// a loop was left by an error.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/commands/loop_table.h"
#include "engine/frame/errors.h"
#include "engine/frame/workfiles.h"
#include "engine/frame/options.h"
#include "engine/input/source.h"
#include "engine/vars/store.h"
#include "engine/vorn.h"

namespace vorn {
namespace {

struct ScriptRun {
  std::string output;
  bool raised = false;  // left through the recovery point
};

std::string read_all(FILE* stream) {
  std::string text;
  std::rewind(stream);
  int c;
  while ((c = std::fgetc(stream)) != EOF) text += static_cast<char>(c);
  return text;
}

// A work file as the engine creates it: the section mark, then rewound.
FILE* new_work_file() {
  FILE* file = std::tmpfile();
  std::fputs("\xFF\n", file);
  std::rewind(file);
  return file;
}

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!g_loop_file) g_loop_file = new_work_file();
    if (!g_cmd_file) g_cmd_file = new_work_file();
    script_ = ::testing::TempDir() + "vorn_flow_test.s";
  }
  void TearDown() override {
    for (int hook : {kHookConditionOption, kHookTestAttribute, kHookForeachStep,
                     kHookEchoblockOption, kHookSetblockOption})
      engine_set_hook(hook, hook_default);
    std::remove(script_.c_str());
  }

  // Runs the text as a script file with its output captured.
  ScriptRun run(const std::string& text) {
    FILE* file = std::fopen(script_.c_str(), "w");
    std::fputs(text.c_str(), file);
    std::fclose(file);
    FILE* capture = std::tmpfile();
    close_source();
    g_ctx.base_output = g_ctx.current_output = capture;
    g_errors = ErrorFlags{};
    g_ctx.source_name = script_;
    ScriptRun result;
    try {
      run_source_file(script_.c_str());
    } catch (const RecoveryJump&) {
      result.raised = true;
    }
    // What the reset before the next prompt does for these tests.
    close_source();
    close_tracked_from(0);
    args_unwind(0);
    release_loops_from(0);
    result.output = read_all(capture);
    std::fclose(capture);
    g_ctx.base_output = g_ctx.current_output = nullptr;
    return result;
  }

 private:
  std::string script_;
};

std::string g_option, g_second, g_value;

TEST_F(FlowTest, ConditionOptionsGoToHook9) {
  engine_set_hook(kHookConditionOption, [](HookArgs& a) -> int16_t {
    g_option = a.text1 ? a.text1 : "";
    g_second = a.text2 ? a.text2 : "";
    return g_option == "yes" ? 1 : g_option == "no" ? 0 : -1;
  });
  ScriptRun r = run("if -yes\necho a\nendif\nif -no\necho b\nelse\necho c\nendif\n");
  EXPECT_FALSE(r.raised);
  EXPECT_EQ(r.output, "a\nc\n");
  // A while option with a word after it passes that word too; a false
  // condition ends the loop.
  r = run("loop\nwhile -no extra\necho never\nendloop\necho out\n");
  EXPECT_EQ(r.output, "out\n");
  EXPECT_EQ(g_option, "no");
  EXPECT_EQ(g_second, "extra");
  r = run("if -maybe\necho never\nendif\n");
  EXPECT_TRUE(r.raised);
  EXPECT_EQ(r.output, "");
}

TEST_F(FlowTest, UnknownAttributesGoToHook13) {
  engine_set_hook(kHookTestAttribute, [](HookArgs& a) -> int16_t {
    g_value = a.text1;
    if (std::string(a.text2) != "even") return -1;
    return (std::atoi(a.text1) % 2) == 0 ? 1 : 0;
  });
  ScriptRun r = run("test 4 is even\ntest 5 is even\ntest 5 is not even\n");
  EXPECT_FALSE(r.raised);
  EXPECT_EQ(r.output, "true\nfalse\ntrue\n");
  EXPECT_EQ(g_value, "5");
  r = run("test 4 is colour\n");
  EXPECT_TRUE(r.raised);
}

TEST_F(FlowTest, Hook2IsCalledOnceAndCanStopForeach) {
  static int calls = 0;
  calls = 0;
  engine_set_hook(kHookForeachStep, [](HookArgs& a) -> int16_t {
    ++calls;
    g_value = a.text1;
    return 0;
  });
  ScriptRun r = run(
      "set $v:1 = a\nset $v:2 = b\nloop\nforeach $m in $v\necho $m\nendloop\necho end\n");
  EXPECT_EQ(r.output, "a\nb\nend\n");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(g_value, "$m");
  // A result of 1 ends the statement with failure and no message: the
  // script stops there.
  engine_set_hook(kHookForeachStep, [](HookArgs&) -> int16_t { return 1; });
  r = run("set $v:1 = a\nloop\nforeach $m in $v\necho $m\nendloop\necho end\n");
  EXPECT_FALSE(r.raised);
  EXPECT_EQ(r.output, "");
}

TEST_F(FlowTest, BlockOptionsGoToHooks7And18) {
  engine_set_hook(kHookEchoblockOption, [](HookArgs& a) -> int16_t {
    g_option = a.text1;
    // The host reads the block itself.
    char line[64];
    while (std::fgets(line, sizeof line, a.stream))
      if (std::string(line) == "endblock\n") break;
    return 0;
  });
  engine_set_hook(kHookSetblockOption, [](HookArgs& a) -> int16_t {
    g_option = a.text1;
    g_second = a.text2;
    return g_second == "ok" ? 0 : -1;
  });
  ScriptRun r = run("echoblock -host\nhidden\nendblock\necho after\n");
  EXPECT_FALSE(r.raised);
  EXPECT_EQ(r.output, "after\n");
  EXPECT_EQ(g_option, "host");
  r = run("setblock -mine ok\necho after\n");
  EXPECT_EQ(r.output, "after\n");
  EXPECT_EQ(g_option, "mine");
  r = run("setblock -mine refused\necho after\n");
  EXPECT_TRUE(r.raised);
  EXPECT_EQ(r.output, "");
}

TEST_F(FlowTest, LoopsLeftByAnErrorAreReleased) {
  ScriptRun r = run("loop\nfor -list $a = 'x y'\nloop\nfor -list $b = 'p q'\nno_such_command_x\n"
                    "endloop\nendloop\n");
  EXPECT_TRUE(r.raised);
  // turn_reset released them; the next loops start on a clean work file.
  EXPECT_EQ(loop_level(), 0);
  r = run("loop\nfor -list $a = 'x y'\necho $a\nendloop\n");
  EXPECT_FALSE(r.raised);
  EXPECT_EQ(r.output, "x\ny\n");
  std::rewind(g_loop_file);
  EXPECT_EQ(std::fgetc(g_loop_file), 0xFF);
}

}  // namespace
}  // namespace vorn
