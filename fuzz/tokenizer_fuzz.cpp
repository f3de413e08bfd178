// The statement reader over a string stream: words, quoting, expansion,
// brackets, continuation, redirection, limits.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/commands/context.h"
#include "engine/frame/errors.h"
#include "engine/input/redirect.h"
#include "engine/input/statement.h"
#include "engine/vars/store.h"
#include "fuzz/harness.h"

namespace {
constexpr int kMaxStatements = 200;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorn;
  fuzz::init();
  fuzz::reset();
  // Values for the references an input may name.
  var_store("$x", "hello world");
  var_store("$v:1", "one");
  var_store("$v:2", "two");
  std::string text(reinterpret_cast<const char*>(data), size);
  FILE* in = fmemopen(text.data(), text.size(), "r");
  if (!in) return 0;
  try {
    Statement st;
    for (int i = 0; i < kMaxStatements; ++i) {
      try {
        if (read_statement(in, st) == -1) break;
        finish_output();
      } catch (RecoveryJump&) {
        g_errors = ErrorFlags{};
      }
    }
  } catch (fuzz::InputEnded&) {
  }
  std::fclose(in);
  return 0;
}
