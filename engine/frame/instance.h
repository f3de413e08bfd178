// Instance numbers of engines sharing one work directory.
#pragma once
#include <cstdio>

namespace vorn {

// The environment variable through which an engine tells its child engine
// the number reserved for it, and the descriptor on which the child finds
// that number's command work file, locked.
inline constexpr const char* kChildInstanceVariable = "VORN_INSTANCE";
inline constexpr int kReservedInstanceDescriptor = 3;

enum class InstanceStatus { kOk, kNotWritable, kAllInUse };
struct InstanceResult {
  InstanceStatus status;
  int instance;
  bool reserved;  // a child engine that took over its parent's reservation
};

// Takes this engine's number, locks its command work file for the whole run
// and writes the number into the instance file. A child engine takes the
// number its parent reserved; any other engine (and a child whose
// reservation does not check out) takes the next number that no running
// engine holds. kNotWritable also when the instance file is not this user's
// own regular file.
InstanceResult take_instance_number();
// Hands the number back: writes number - 1, or deletes the file at 0.
void release_instance_number();
// True when a running engine holds that number (or it is reserved).
bool instance_held(int instance);
// The command work file as a fresh stream: emptied, the section mark
// written, rewound. It keeps its name and its lock for the whole run.
FILE* fresh_command_file();

// A number reserved for a child engine: its command work file is made and
// locked here, and the child takes the lock over through the descriptor it
// inherits, so no other engine can take the number meanwhile.
class ChildInstance {
 public:
  ChildInstance();
  ~ChildInstance() { release(); }
  ChildInstance(const ChildInstance&) = delete;
  ChildInstance& operator=(const ChildInstance&) = delete;
  // -1 when every number is held.
  int number() const { return number_; }
  int descriptor() const { return fd_; }
  // This engine's hold ends (the child keeps the lock while it runs).
  void release();

 private:
  int number_ = -1;
  int fd_ = -1;
  int emergency_slot_ = -1;  // a fatal signal meanwhile deletes the file
};

}  // namespace vorn
