// The work files of this engine's instance: names, safe opening, and the
// section mark that closes each section of the command and loop work files.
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

// Opens a work file for writing (mode "w", "a", "w+b" ...) without
// following a symbolic link planted at its name; mode 0600.
FILE* open_work_file(const std::string& path, const char* mode);
// Deletes a file if it exists.
void remove_file(const std::string& path);
// Recreates a work file: delete, open for update, section mark, rewind.
FILE* recreate_work_file(const char* suffix);

}  // namespace vorn
