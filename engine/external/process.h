// External programs: the command processor, spawning, finding programs.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/frame/instance.h"

namespace vorn {

// exec/sh and the fall-back: tok[1] is the program or command word.
int run_external(int count, char** tok);
// Runs a command line through the command processor; returns its exit code
// or -1 when it could not be started. errno is the start failure, or 0.
int run_command_line(const char* line);

// The full path of a program found by name along PATH (a name holding '/'
// is taken as a path); empty when there is none.
std::string find_program(const char* name);
// 1 when the word names a command processor built-in, a drive or a program
// file; else 0.
int is_runnable(const char* word);
// 1 when the word is one of the command processor's built-ins.
int is_dos_internal_command(const char* word);
// The process environment (as `set -env` changed it), "name=value" strings,
// without the engine's private instance variable.
std::vector<std::string> build_environment_block();
// The text quoted for the command processor: '...' with every ' escaped.
std::string shell_quote(const std::string& text);

// The process interface. A child's standard stream is the engine's own
// where the descriptor is -1; `reserved`, when set, reaches the child as
// descriptor 3 (a child engine's reserved instance); every other descriptor
// of the engine is closed in the child.
struct ChildStreams {
  int in = -1;
  int out = -1;
  int err = -1;
  int reserved = -1;
};


// Outcome of a run: the exit code (128 + signal for a killed program), or
// -1 with `error` holding the errno of a start that failed.
struct RunResult {
  int status = -1;
  int error = 0;
};

// Starts the program at `path` with the arguments (entry 0 included) and
// the environment, and waits for it. Every output stream of the engine is
// flushed first.
RunResult spawn_program(const std::string& path, const std::vector<std::string>& args,
                        const std::vector<std::string>& environment,
                        const ChildStreams& streams = {});
// Runs a command line through the command processor (COMSPEC, else
// /bin/sh, with -c), in the current environment.
RunResult run_shell(const std::string& line, const ChildStreams& streams = {});

// Work files that programs read or write.
// Copies a file byte for byte into the stream; false when it cannot be opened.
bool copy_file_to(const std::string& path, FILE* out);
// Copies the whole file behind a descriptor (from its start) into the
// stream; false when it cannot be read.
bool copy_descriptor_to(int fd, FILE* out);

// Deletes its file when it goes out of scope, so every path (an error
// report, a recovery jump) removes the work file; a fatal signal meanwhile
// deletes it too.
class ScopedRemoval {
 public:
  explicit ScopedRemoval(std::string path);
  ~ScopedRemoval();
  ScopedRemoval(const ScopedRemoval&) = delete;
  ScopedRemoval& operator=(const ScopedRemoval&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int emergency_slot_;
};

// Owns a file descriptor; closes it when it goes out of scope.
class UniqueDescriptor {
 public:
  explicit UniqueDescriptor(int fd = -1) : fd_(fd) {}
  ~UniqueDescriptor();
  UniqueDescriptor(const UniqueDescriptor&) = delete;
  UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A work file made for one run of a program (a capture or pipe result
// file): created safely, written and read back through its descriptor, and
// deleted when it goes out of scope.
class TemporaryWorkFile {
 public:
  explicit TemporaryWorkFile(const std::string& path);
  TemporaryWorkFile(const TemporaryWorkFile&) = delete;
  TemporaryWorkFile& operator=(const TemporaryWorkFile&) = delete;
  // -1 when it could not be made; error() is then the errno.
  int descriptor() const { return fd_.get(); }
  int error() const { return error_; }
  const std::string& path() const { return removal_.path(); }

 private:
  ScopedRemoval removal_;
  UniqueDescriptor fd_;
  int error_;
};

}  // namespace vorn
