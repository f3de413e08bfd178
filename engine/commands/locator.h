// The locator commands that read and sel hand their options to.
#pragma once

namespace vorn {

// sel -loc on|off.
int locator_select(const char* word);
// read -loc $name [by qualifier].
int locator_read(int count, char** tok);

}  // namespace vorn
