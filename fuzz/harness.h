// The engine prepared for in-process fuzzing: a private scratch folder as
// the current and the work directory, output into counting sinks, the
// variable store and run state reset before every input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn::fuzz {

// Thrown when an input has spent its statement or output budget; the
// runner catches it.
struct InputEnded {};

// Once per process: scratch folder, streams, hooks, the engine state.
void init();
// Before every input: store, run state, work files, budgets, folder.
void reset();
// The statements one input may run, and the bytes it may write.
inline constexpr int kStatementBudget = 4000;
inline constexpr std::size_t kOutputBudget = 1 << 20;
// Statements counted for this input so far.
int statements_run();

// The input as a text: bytes up to the first zero byte, at most `limit`.
std::string text_of(const uint8_t* data, std::size_t size, std::size_t limit);
// The scratch folder (ends in '/').
const std::string& scratch_dir();

}  // namespace vorn::fuzz
