// A whole script run as script mode runs it, in-process: the input is the
// script file, started with two arguments. Programs never start; the
// harness ends a script at its statement or output budget.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/commands/commands.h"
#include "engine/frame/errors.h"
#include "engine/frame/paths.h"
#include "engine/input/statement.h"
#include "engine/frame/limits.h"
#include "fuzz/harness.h"

namespace {

bool write_script(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorn;
  fuzz::init();
  fuzz::reset();
  std::string script = fuzz::scratch_dir() + "fuzz.s";
  if (!write_script(script, data, size)) return 0;
  std::string program = g_paths.program;
  std::string first = "one";
  std::string second = "two words";
  char empty[] = "";
  char* tok[] = {identification_text(), program.data(), script.data(), first.data(), second.data(), empty};
  try {
    cmd_source(5, tok);
  } catch (RecoveryJump&) {
  } catch (EngineExit&) {  // exit, quit
  } catch (fuzz::InputEnded&) {
  }
  return 0;
}
