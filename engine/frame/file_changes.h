// The moments at which files may have changed under the engine: a program
// or a child engine ran, or the engine opened a file for writing. A reader
// that keeps a file's bytes asks the file system again only when the count
// has moved since it last asked.
#pragma once
#include <cstdint>

namespace vorn {

inline uint64_t g_file_changes = 1;
inline void note_file_changes() { ++g_file_changes; }

}  // namespace vorn
