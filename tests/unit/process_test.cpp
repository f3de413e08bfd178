// The process interface: finding programs, running them and the command
// processor, their streams, exit codes, signals and environment.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/commands/context.h"
#include "engine/external/process.h"
#include "engine/frame/workfiles.h"
#include "engine/frame/errors.h"
#include "engine/frame/options.h"

namespace vorn {
namespace {

// A fresh directory for the files of one test, removed afterwards.
class ProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vorn-process-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string file(const std::string& name, const std::string& text, mode_t mode = 0644) {
    std::string path = dir_ + "/" + name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the mode is set and before a test tries to run the file. Setting the mode separately keeps
    // it independent of the umask.
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }
  // A file that can't be opened reads as an empty string, just like an empty file.
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs the line with its standard output in a file; returns that output.
  std::string output_of(const std::string& line, int* status = nullptr) {
    std::string path = dir_ + "/out";
    // Every call in a test uses the same path, so O_TRUNC is needed to keep the output of an
    // earlier, longer run out of the result.
    UniqueDescriptor out(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    RunResult r = run_shell(line, ChildStreams{-1, out.get(), -1});
    if (status) *status = r.status;
    return read(path);
  }
  std::string dir_;
};

TEST_F(ProcessTest, FindsProgramsAlongPathAndByPath) {
  std::string sh = find_program("sh");
  ASSERT_FALSE(sh.empty());
  // Only the ending is compared, because the directory that holds sh depends on the PATH of the
  // machine.
  EXPECT_EQ(sh.substr(sh.size() - 3), "/sh");
  EXPECT_EQ(find_program("no-such-program-anywhere"), "");
  EXPECT_EQ(find_program(""), "");

  std::string tool = file("tool", "#!/bin/sh\n", 0755);
  std::string data = file("data", "text\n", 0644);
  EXPECT_EQ(find_program(tool.c_str()), tool);
  EXPECT_EQ(find_program(data.c_str()), "") << "not executable";
  EXPECT_EQ(find_program(dir_.c_str()), "") << "a directory";
}

TEST_F(ProcessTest, PathEntriesInOrderAndEmptyEntryIsCurrentDirectory) {
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::mkdir((dir_ + "/a").c_str(), 0755);
  ::mkdir((dir_ + "/b").c_str(), 0755);
  file("a/tool", "", 0644);  // not executable: skipped
  file("b/tool", "", 0755);
  ::setenv("PATH", (dir_ + "/a:" + dir_ + "/b").c_str(), 1);
  EXPECT_EQ(find_program("tool"), dir_ + "/b/tool");
  ::setenv("PATH", (dir_ + "/a::/nowhere").c_str(), 1);
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir((dir_ + "/b").c_str()), 0);
  // The empty entry between the two colons stands for the current directory. The search passes
  // over the non-executable a/tool and then finds the one in b, which is current now.
  EXPECT_EQ(find_program("tool"), "./tool");
  // The old directory must be current again before TearDown deletes the one the test moved into.
  ASSERT_EQ(::chdir(cwd), 0);
  ::setenv("PATH", saved.c_str(), 1);
}

TEST_F(ProcessTest, RunnableWords) {
  std::string data = file("notes.txt", "x\n");
  // One letter with a colon counts as runnable, but two letters or a digit with a colon do not.
  // The data file has mode 0644 and still counts, although find_program refuses such a file; a
  // directory does not.
  struct Case {
    std::string word;
    int runnable;
  } cases[] = {
      {"cd", 1},   {"true", 1},       {":", 1},      {"while", 1}, {"a:", 1},
      {"Z:", 1},   {"ab:", 0},        {"1:", 0},     {"", 0},      {"sh", 1},
      {data, 1},   {dir_, 0},         {"no-such-program-anywhere", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(is_runnable(c.word.c_str()), c.runnable) << c.word;
  EXPECT_EQ(is_dos_internal_command("umask"), 1);
  EXPECT_EQ(is_dos_internal_command("dir"), 0) << "the DOS table is replaced";
}

TEST_F(ProcessTest, ExitCodesSignalsAndStartFailures) {
  EXPECT_EQ(run_shell("exit 0").status, 0);
  EXPECT_EQ(run_shell("exit 3").status, 3);
  EXPECT_EQ(run_shell("exit 255").status, 255);
  // The shell kills itself, since $$ is its own process number. Death by a signal is reported as
  // 128 plus the signal number, here 128 + 9 = 137.
  EXPECT_EQ(run_shell("kill -9 $$").status, 128 + SIGKILL);

  // A program that never started has status -1 and the errno value in error, which keeps it apart
  // from any exit code a started program can return.
  RunResult missing = spawn_program(dir_ + "/missing", {"missing"}, build_environment_block());
  EXPECT_EQ(missing.status, -1);
  EXPECT_EQ(missing.error, ENOENT);
  std::string data = file("data", "x\n", 0644);
  RunResult denied = spawn_program(data, {data}, build_environment_block());
  EXPECT_EQ(denied.status, -1);
  EXPECT_EQ(denied.error, EACCES);
}

TEST_F(ProcessTest, SignalsTheEngineIgnoresAreDefaultInTheChild) {
  // An ignored signal stays ignored across exec. Unless the child resets it, the shell would
  // survive its own kill and exit with 0 instead of 141.
  auto previous = std::signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(run_shell("kill -PIPE $$").status, 128 + SIGPIPE);
  std::signal(SIGPIPE, previous);
}

// The body is empty because the test only needs a handler to be installed; it has C linkage as the
// type sigaction expects.
extern "C" void ignore_signal(int) {}

// Whatever the engine does with a signal (a handler, ignoring it, holding
// it back), the program meets it at its default and not held back.
TEST_F(ProcessTest, ChildMeetsSignalsAtTheirDefaults) {
  struct sigaction handler {}, saved_usr1 {};
  handler.sa_handler = ignore_signal;
  sigemptyset(&handler.sa_mask);
  ::sigaction(SIGUSR1, &handler, &saved_usr1);
  auto saved_usr2 = std::signal(SIGUSR2, SIG_IGN);
  sigset_t term, saved_mask;
  sigemptyset(&term);
  // A blocked signal stays blocked across fork and exec, so without a cleared mask SIGTERM would
  // merely stay pending in the child and the shell would end normally.
  sigaddset(&term, SIGTERM);
  ::sigprocmask(SIG_BLOCK, &term, &saved_mask);
  for (int sig : {SIGUSR1, SIGUSR2, SIGTERM})
    EXPECT_EQ(run_shell("kill -" + std::to_string(sig) + " $$").status, 128 + sig) << sig;
  ::sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
  std::signal(SIGUSR2, saved_usr2);
  ::sigaction(SIGUSR1, &saved_usr1, nullptr);
}

TEST_F(ProcessTest, StartFailuresGiveTheirError) {
  // The file may be executed but has neither a "#!" line nor a known program format, so exec fails
  // with ENOEXEC. spawn_program reports that and does not hand the file to a shell.
  std::string garbage = file("garbage", "not a program\n", 0755);
  RunResult unknown = spawn_program(garbage, {garbage}, build_environment_block());
  EXPECT_EQ(unknown.status, -1);
  EXPECT_EQ(unknown.error, ENOEXEC);
  // Descriptor 9999 is not open, so setting up standard output fails and the program must not run;
  // otherwise the status would be 0.
  RunResult bad_stream =
      spawn_program("/bin/sh", {"sh", "-c", "exit 0"}, build_environment_block(), {-1, 9999, -1});
  EXPECT_EQ(bad_stream.status, -1);
  EXPECT_EQ(bad_stream.error, EBADF);
  EXPECT_EQ(run_shell("exit 5").status, 5) << "programs start as before afterwards";
}

TEST_F(ProcessTest, ReservedDescriptorArrivesAsThree) {
  std::string path = dir_ + "/reserved";
  UniqueDescriptor held(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  // The fourth stream reaches the child as descriptor 3 whatever its number is here, and although
  // it was opened with close-on-exec.
  EXPECT_EQ(run_shell("echo through three >&3", ChildStreams{-1, -1, -1, held.get()}).status, 0);
  EXPECT_EQ(read(path), "through three\n");
}

TEST_F(ProcessTest, CommandProcessorFromComspec) {
  // The script prints its first two arguments, which shows that the processor gets "-c" and then
  // the whole line as one argument.
  std::string shell = file("myshell", "#!/bin/sh\necho \"via $1 $2\"\n", 0755);
  ::setenv("COMSPEC", shell.c_str(), 1);
  EXPECT_EQ(output_of("the line"), "via -c the line\n");
  ::setenv("COMSPEC", (dir_ + "/none").c_str(), 1);
  EXPECT_EQ(run_command_line("true"), -1);
  EXPECT_EQ(errno, ENOENT);
  ::unsetenv("COMSPEC");
  EXPECT_EQ(run_command_line("true"), 0);
  // errno is set to 0 on success, so the ENOENT left by the failed call above does not linger.
  EXPECT_EQ(errno, 0);
}

TEST_F(ProcessTest, StreamsAreGivenAndOtherDescriptorsClosed) {
  std::string input = file("in", "b\na\n");
  UniqueDescriptor in(open_read_descriptor(input));
  std::string path = dir_ + "/sorted";
  UniqueDescriptor out(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  // Both ends of the pipeline are checked: sort reads the given input and cat, the last program,
  // writes to the given output.
  EXPECT_EQ(run_shell("sort | cat", ChildStreams{in.get(), out.get(), -1}).status, 0);
  EXPECT_EQ(read(path), "a\nb\n");

  // A descriptor the engine holds open (without close-on-exec) does not
  // reach the child.
  int held = ::fcntl(in.get(), F_DUPFD, 57);
  // F_DUPFD returns the lowest free descriptor from 57 up, with close-on-exec cleared, so only the
  // engine's own closing can keep it from the child.
  ASSERT_GE(held, 57);
  // The shell expands $$ to its own process number and so looks into its own descriptor table
  // under /proc.
  std::string check = "test -e /proc/$$/fd/" + std::to_string(held);
  EXPECT_NE(run_shell(check).status, 0);
  ::close(held);
}

TEST_F(ProcessTest, QuotedTextReachesTheShellUnchanged) {
  const std::string texts[] = {"plain", "with blank", "it's", "$HOME `x` \"q\" ;|&*", ""};
  for (const std::string& text : texts)
    EXPECT_EQ(output_of("printf %s " + shell_quote(text)), text) << text;
}

TEST_F(ProcessTest, EnvironmentBlockKeepsChangesAndDropsTheInstanceVariable) {
  ::setenv("VORN_PROCESS_TEST", "value 1", 1);
  ::setenv(kChildInstanceVariable, "7", 1);
  bool found = false;
  for (const std::string& entry : build_environment_block()) {
    // rfind with position 0 tests for a prefix: it gives 0 when the entry starts with the name.
    // The "=" keeps longer names with the same beginning from matching.
    EXPECT_NE(entry.rfind(std::string(kChildInstanceVariable) + "=", 0), 0u);
    found = found || entry == "VORN_PROCESS_TEST=value 1";
  }
  EXPECT_TRUE(found);
  // The form without a colon prints "unset" only when the variable is absent; one that was merely
  // emptied would print nothing.
  EXPECT_EQ(output_of("printf %s \"$VORN_PROCESS_TEST/${VORN_INSTANCE-unset}\""),
            "value 1/unset");
  ::unsetenv(kChildInstanceVariable);
  ::unsetenv("VORN_PROCESS_TEST");
}

TEST_F(ProcessTest, CopyFileIsByteExact) {
  static const char kBytes[] = "a\r\nb\n\x1a\xff\0end";
  // The length is passed explicitly because the bytes include a zero, where a plain C string would
  // end. The subtracted 1 is the literal's own terminator.
  std::string text(kBytes, sizeof kBytes - 1);
  std::string source = dir_ + "/capture";
  std::ofstream(source, std::ios::binary) << text;
  std::string target = dir_ + "/copy";
  FILE* out = std::fopen(target.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(copy_file_to(source, out));
  EXPECT_FALSE(copy_file_to(dir_ + "/missing", out));
  // Closing flushes the buffered bytes, so the comparison below sees the whole copy and also that
  // the failed second copy added nothing.
  std::fclose(out);
  std::ifstream in(target, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string copied((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(copied, text);
}

TEST_F(ProcessTest, WorkFilesAreReadWithoutFollowingLinks) {
  std::string real = file("real", "secret\n");
  std::string link = dir_ + "/link";
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  // The target itself is readable, so the refusal is due to the link alone.
  EXPECT_LT(open_read_descriptor(link), 0);
  {
    ScopedRemoval removal(real);
  }
  EXPECT_NE(::access(real.c_str(), F_OK), 0) << "removed when the guard ends";
}

// The fall-back with the engine's output in a file: what the command
// writes is captured into it.
class FallBackTest : public ProcessTest {
 protected:
  void SetUp() override {
    // The base must run first, since it creates the directory that the output file goes into.
    ProcessTest::SetUp();
    saved_ = g_ctx;
    out_ = std::fopen((dir_ + "/engine-out").c_str(), "w+");
    ASSERT_NE(out_, nullptr);
    g_ctx.base_output = out_;
    g_ctx.current_output = out_;
  }
  void TearDown() override {
    std::fclose(out_);
    g_ctx = saved_;
    // Only g_ctx is saved by this fixture, so the option the tests switch on is cleared by hand,
    // even after a test that ended early.
    g_options.brace_quoting = false;
    ProcessTest::TearDown();
  }
  // Builds the token array run_external takes: an empty entry at index 0, the words from 1, and an
  // empty entry after the last. For three words the count passed is 4 and the array has 5 entries.
  // The pointers lead into the strings of `words`, which must not change after they are collected.
  std::string run(std::vector<std::string> words) {
    words.insert(words.begin(), "");
    std::vector<char*> tok;
    for (std::string& w : words) tok.push_back(w.data());
    char empty[1] = {0};
    tok.push_back(empty);
    run_external(static_cast<int>(words.size()), tok.data());
    std::fflush(out_);
    // The whole file is returned, so a second run in the same test also shows the output of the
    // first.
    return read(dir_ + "/engine-out");
  }
  ExecutionContext saved_;
  FILE* out_ = nullptr;
};

TEST_F(FallBackTest, BraceQuotedWordRunsOnlyWithBraceQuoting) {
  g_options.brace_quoting = true;
  // The braces enclose the line across its words, and once they are removed printf gets "a" and
  // "b" as two arguments.
  EXPECT_EQ(run({"{printf", "%s-%s", "a b}"}), "a-b");
  g_options.brace_quoting = false;
  EXPECT_THROW(run({"{printf", "x}"}), RecoveryJump);
}

TEST_F(FallBackTest, LineLosesEnclosingQuotesAndAt) {
  EXPECT_EQ(run({"@printf", "'%s\n'", "one"}), "one\n");
  // The inner double quotes must reach the shell: without them printf would get two arguments and
  // write "[two][words]".
  EXPECT_EQ(run({"printf", "'[%s]'", "\"two words\""}), "one\n[two words]");
}

}  // namespace
}  // namespace vorn
