// The work files of this engine's instance: names, safe creation and
// opening, the write check, and the section mark that closes each section
// of the command and loop work files.
#pragma once
#include <cstdio>
#include <string>

namespace vorn {

extern int g_instance;     // 0..9
extern FILE* g_cmd_file;   // command work file (WKnnn.CMD)
extern FILE* g_loop_file;  // loop work file (WKnnn.LPP)

// The first byte of the section mark (0xFF and a line feed).
inline constexpr int kSectionMark = 0xFF;
void write_section_mark(FILE* stream);

// Work-file names of this instance ("%sWK%3.3d.<suffix>").
std::string work_file_name(const char* suffix);
std::string work_file_name(int instance, const char* suffix);

// Creates a work file for reading and writing: what stands under the name
// is removed and the file is made exclusively (no link followed, mode
// 0600), so nothing another user planted there is ever opened. When the
// name cannot be freed (another user's file in a shared directory), the
// file is made without a name. A descriptor, or -1 with errno.
int create_work_descriptor(const std::string& path);
// Opens a work file: modes "w" and "w+" create it as above; "r" and "a"
// open an existing regular file without following a symbolic link and
// without waiting on a FIFO ("a" creates it when it is missing).
FILE* open_work_file(const std::string& path, const char* mode);
// A regular file opened for reading without following a symbolic link or
// waiting on a FIFO; -1 otherwise.
int open_read_descriptor(const std::string& path);
// Deletes a file if it exists.
void remove_file(const std::string& path);
// Deletes a work file of this engine's when the engine created it; others
// of its names are left alone (nothing stands there to delete).
void remove_own_work_file(const std::string& path);
// Recreates a work file: created as above, section mark, rewound.
FILE* recreate_work_file(const char* suffix);
// A stream for reading and writing on an empty work file's descriptor
// (taken over, closed on failure), holding the section mark, at its start.
FILE* marked_work_stream(int fd);
// The stream's writes since the last check: flushed, and 0 when all of them
// reached the file, else the errno of the failure (EIO when it is no longer
// known). The error indicator is cleared.
int stream_write_error(FILE* stream);

}  // namespace vorn
