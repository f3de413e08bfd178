// Standard input with the engine's own buffer. The statement reader (through
// the `stdin` stream), `read` and the keys all take their bytes from here, so
// the engine always knows whether a byte is waiting.
#pragma once

namespace vorn::stdin_input {

inline constexpr int kNoByte = -1;       // nothing arrived in the time allowed
inline constexpr int kEndOfInput = -2;
inline constexpr int kInterrupted = -3;  // a signal arrived while waiting

// The next byte (0 to 255), waiting at most wait_ms (negative: no limit).
int next_byte(int wait_ms);
// True when a byte (or the end of input) can be read without waiting.
bool byte_waiting();
// The byte `offset` places ahead among those read already, without taking
// it; kNoByte when it has not been read yet.
int peek_byte(int offset);
// Makes `stdin` an unbuffered stream that reads through this buffer.
void attach_stdin_stream();

}  // namespace vorn::stdin_input
