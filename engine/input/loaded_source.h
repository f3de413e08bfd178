// Source files held whole in memory. A script file is opened as an
// ordinary stream whose buffer is as large as the file, so that after the
// first read every byte is in memory: reading, telling and seeking (a loop
// going back to its body, wherever the body lies) move the stream's read
// pointer only, and every user of the stream, commands and host hooks with
// their own stdio calls included, sees the same position.
//
// The file is not read again while it stays the same file. Whether it is
// (device, inode, size, modification time) is asked when something may
// have changed it: after a program or a child engine ran, or after the
// engine itself opened a file for writing. A changed file is read again at
// the same position, as reading it through a small buffer would.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace vorn {

struct SourceIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const SourceIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

struct TemplateTable;

struct LoadedSource {
  FILE* stream = nullptr;
  char* buffer = nullptr;  // the stream's buffer: the whole file
  long size = 0;           // bytes of the file; -1: not held whole
  SourceIdentity identity;
  uint64_t checked = 0;    // the file-changes count when identity was checked
  // Positions of the line feeds, found when first needed.
  std::vector<long> line_feeds;
  bool lines_indexed = false;
  // The statement templates of the file as it is (statement_templates.h):
  // the table, while its serial is the one it had when it was chosen.
  TemplateTable* templates = nullptr;
  uint64_t templates_serial = 0;

  // The stream's buffered bytes are the whole file.
  bool whole() const {
#ifdef __GLIBC__
    return stream->_IO_read_base == buffer && stream->_IO_read_end == buffer + size;
#else
    return false;
#endif
  }
};

// Holds a stream just opened for reading whole in memory when it is a
// regular file of a reasonable size (else it stays an ordinary stream).
void hold_whole(FILE* stream);
// Closes a stream, held whole or not.
void close_loaded_source(FILE* stream);
// The memory of a stream held whole, or null.
LoadedSource* loaded_source(FILE* stream);
// Makes the stream's buffer hold the whole file again (after stdio calls of
// others read past its end or moved it); false when it cannot.
bool reload_whole(LoadedSource& source);
// Reads the file again when it may have changed and has; keeps the
// position. True when it was read again.
bool refresh_if_changed(LoadedSource& source);
// The number of line feeds in the first `length` bytes.
int line_feeds_before(LoadedSource& source, long length);

}  // namespace vorn
