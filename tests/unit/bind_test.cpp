// The bound file: the engine copy with its marker filled in and the 0xFF
// after it, the output written under a temporary name, and the name of the
// bound file beside its script.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/bind/binder.h"
#include "engine/bind/bound_file.h"

namespace vorn {
namespace {

// The marker is as wide as the seven-digit number that replaces it, so filling it in moves no
// other byte of the engine.
const std::string kRun(7, '#');

FILE* stream_with(const std::string& bytes) {
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

// Rewinds first, so it can be called on a stream that has just been written.
std::string read_all(FILE* f) {
  std::rewind(f);
  std::string text;
  // The result stays an int until it is compared, so the 0xFF byte at the end of a copy is not
  // mistaken for EOF.
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

struct Copied {
  CopyStatus status;
  std::string bytes;
};

Copied copy_of(const std::string& engine, bool fill_marker) {
  FILE* in = stream_with(engine);
  FILE* out = std::tmpfile();
  CopyStatus status = copy_with_marker(in, out, fill_marker);
  std::fflush(out);
  Copied result{status, read_all(out)};
  std::fclose(in);
  std::fclose(out);
  return result;
}

// The number is the length of the engine plus one for the 0xFF, which is where the script starts:
// "ab", the run and "cd" make 11 bytes, so the marker becomes 0000012. Only the first full run is
// replaced.
TEST(CopyWithMarker, FillsTheFirstRunWithTheScriptOffset) {
  // The run takes bytes 65533 to 65539, so it lies across the 64 KiB boundary at 65536.
  const std::string far(70000, 'x');  // the run crosses a read chunk
  struct Case {
    std::string engine;
    bool fill;
    std::string copy;
  };
  const Case cases[] = {
      {"ab" + kRun + "cd", true, "ab0000012cd\xff"},
      {"", true, "\xff"},
      {"no marker here", true, "no marker here\xff"},
      {"######x" + kRun, true, "######x0000015\xff"},  // six are no run
      {kRun + "#x", true, "0000010#x\xff"},             // only seven replaced
      {kRun + "-" + kRun, true, "0000016-" + kRun + "\xff"},
      {"ab" + kRun + "cd", false, "ab" + kRun + "cd\xff"},
      {far.substr(0, 65533) + kRun + "z", true, far.substr(0, 65533) + "0065542z\xff"},
  };
  for (const Case& c : cases) {
    Copied got = copy_of(c.engine, c.fill);
    EXPECT_EQ(got.status, CopyStatus::kDone) << c.copy.substr(0, 20);
    EXPECT_EQ(got.bytes, c.copy) << c.copy.substr(0, 20);
  }
}

TEST(CopyWithMarker, RefusesAnOffsetBeyondSevenDigits) {
  FILE* in = std::tmpfile();
  std::fwrite(kRun.data(), 1, kRun.size(), in);
  // ftruncate lengthens the file with zero bytes. With the 0xFF added the offset needs eight
  // digits, one more than the marker can hold.
  ASSERT_EQ(::ftruncate(::fileno(in), 9'999'999), 0);  // offset 10,000,000
  std::rewind(in);
  FILE* out = std::tmpfile();
  EXPECT_EQ(copy_with_marker(in, out, true), CopyStatus::kTooLarge);
  std::rewind(in);
  EXPECT_EQ(copy_with_marker(in, out, false), CopyStatus::kDone);  // no number to write
  std::fclose(in);
  std::fclose(out);
}

TEST(CopyWithMarker, ReportsAFailedWrite) {
  FILE* in = stream_with(std::string(200000, 'x'));
  // On Linux every write to this device fails as if the disk were full. The 200000 bytes are more
  // than stdio usually buffers, so the failure turns up during the copy.
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(copy_with_marker(in, full, true), CopyStatus::kWriteFailed);
  std::rewind(in);
  EXPECT_EQ(copy_stream(in, full), CopyStatus::kWriteFailed);
  std::fclose(in);
  std::fclose(full);
}

// Every test gets a folder of its own, so counting its entries shows whether a temporary file was
// left behind. TearDown unlinks the names the tests may have made, because rmdir removes only an
// empty folder.
class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string dir = testing::TempDir() + "vorn-bind-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so the name is copied to dir_ only afterwards.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    dir_ = dir;
    path_ = dir_ + "/PROG.EXE";
  }
  void TearDown() override {
    ::unlink(path_.c_str());
    ::unlink((dir_ + "/target").c_str());
    ::rmdir(dir_.c_str());
  }
  // The names in the folder, the temporary file's included.
  int entries() {
    int n = 0;
    DIR* d = ::opendir(dir_.c_str());
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") ++n;
    }
    ::closedir(d);
    return n;
  }
  std::string dir_, path_;
};

// Before the commit the folder holds one file, but not under the final name; afterwards there is
// still one, now under that name and executable by its owner.
TEST_F(OutputFileTest, TakesItsNameOnlyOnCommit) {
  {
    OutputFile out(path_);
    ASSERT_TRUE(out.create());
    std::fputs("abc", out.stream());
    EXPECT_EQ(entries(), 1);  // the temporary file
    EXPECT_NE(::access(path_.c_str(), F_OK), 0);
    ASSERT_TRUE(out.commit());
  }
  EXPECT_EQ(entries(), 1);
  FILE* f = std::fopen(path_.c_str(), "rb");
  EXPECT_EQ(read_all(f), "abc");
  std::fclose(f);
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR);
}

TEST_F(OutputFileTest, LeavesNothingWithoutCommit) {
  {
    OutputFile out(path_);
    ASSERT_TRUE(out.create());
    std::fputs("half", out.stream());
  }
  EXPECT_EQ(entries(), 0);
}

TEST_F(OutputFileTest, ReplacesAPlantedLinkWithoutFollowingIt) {
  std::string target = dir_ + "/target";
  FILE* t = std::fopen(target.c_str(), "w");
  std::fputs("precious", t);
  std::fclose(t);
  ASSERT_EQ(::symlink(target.c_str(), path_.c_str()), 0);
  {
    OutputFile out(path_);
    ASSERT_TRUE(out.create());
    std::fputs("new", out.stream());
    ASSERT_TRUE(out.commit());
  }
  struct stat info {};
  // lstat looks at the name itself, where stat would follow a link, so a regular file here means
  // the link was replaced. The unchanged target shows that nothing was written through it.
  ASSERT_EQ(::lstat(path_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  FILE* f = std::fopen(target.c_str(), "rb");
  EXPECT_EQ(read_all(f), "precious");
  std::fclose(f);
}

// Only the last part of the path is changed. Its last dot starts the suffix, so a.b.s gives A.B,
// but a leading dot belongs to the name, and the dot in dir.d is no suffix of tool.
TEST(BoundFilePath, BesideTheScriptInUpperCase) {
  struct Case {
    const char* script;
    const char* path;
    const char* name;
    const char* suffix;
  };
  const Case cases[] = {
      {"prog.s", "PROG.EXE", "PROG", ".S"},
      {"/x/dir.d/tool", "/x/dir.d/TOOL.EXE", "TOOL", ""},
      {"sub/a.b.s", "sub/A.B.EXE", "A.B", ".S"},
      {"lib/.s", "lib/.S.EXE", ".S", ""},
      {"Vorn.s", "VORN.EXE", "VORN", ".S"},
      {"x.Exe", "X.EXE", "X", ".EXE"},
  };
  for (const Case& c : cases) {
    std::string name, suffix;
    EXPECT_EQ(bound_file_path(c.script, name, suffix), c.path) << c.script;
    EXPECT_EQ(name, c.name) << c.script;
    EXPECT_EQ(suffix, c.suffix) << c.script;
  }
}

}  // namespace
}  // namespace vorn
