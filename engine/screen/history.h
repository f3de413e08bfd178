// The command history of the prompt: the last 25 different lines, entry 0
// the most recent. Optionally kept in a file across runs.
#pragma once
#include <string>
#include <vector>

namespace vorn {

class CommandHistory {
 public:
  static constexpr int kSlots = 25;

  // Entry `slot` (0 newest .. 24); "" when it is empty.
  const std::string& entry(int slot) const;
  int size() const { return static_cast<int>(entries_.size()); }
  // A finished line enters the history: an equal entry (word equality)
  // is removed, or the oldest when all slots are filled, and the line
  // becomes entry 0. An empty line does not enter.
  void add(const std::string& line);
  void clear() { entries_.clear(); }

 private:
  std::vector<std::string> entries_;  // newest first
};

CommandHistory& command_history();

// Line `slot` of the command history; "" when empty.
const char* history_line(int slot);

// The history file: read when the engine starts, written when it ends, as
// one line per entry, oldest first. The file is created with mode 0600; a
// symbolic link or anything but a regular file is refused. Problems are
// told on standard error; the history then lives for the run only.
void load_history_file(const char* path);
void save_history_file();

}  // namespace vorn
