// Instance numbers of engines sharing one work directory.
#pragma once

namespace vorn {

enum class InstanceStatus { kOk, kNotWritable, kAllInUse };
struct InstanceResult {
  InstanceStatus status;
  int instance;
};

// Takes this engine's number (VORN_INSTANCE for a child engine), writes the
// instance file and locks the command work file.
InstanceResult take_instance_number();
// Hands the number back: writes number - 1, or deletes the file at 0.
void release_instance_number();
// True when a running engine holds that number.
bool instance_held(int instance);
// The number a nested engine started now should take.
int next_free_instance();

}  // namespace vorn
