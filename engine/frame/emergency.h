// What a fatal signal must put right before the engine ends: this engine's
// work files and the work files made for the moment (a child engine's
// capture files), the instance number handed back, the program or child
// engine running. Everything is noted in advance, so the cleanup only
// calls unlink, open, write, close and kill.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace vorn {

// The engine's own work files and its instance line, once its number is
// taken (an empty line deletes the instance file).
void emergency_prepare(std::vector<std::string> files, std::string instance_file,
                       std::string instance_line);
// The ordinary shutdown has cleaned up: a signal from now on finds nothing.
void emergency_disarm();

// A work file of the moment, deleted on a fatal signal while noted. The
// slot number for emergency_forget, or -1 when every slot is in use.
int emergency_note_file(const std::string& path);
void emergency_forget_file(int slot);

// The program or child engine running now (0: none); a fatal signal ends it.
void emergency_note_child(pid_t pid);

// Deletes the files, writes the instance line back, ends the child. Safe in
// a signal handler; does nothing after emergency_disarm.
void emergency_cleanup();

}  // namespace vorn
