// knitbox --restore PIECE...: the real program, without a display, as a script or a
// person at a terminal runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/mounted.h"
#include "support/subprocess.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_state;
using testing_support::folder_names;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
using Strings = std::vector<std::string>;

// knitbox with these arguments in dir, with no display to open.
testing_support::Launch command(const std::string& dir, const Strings& arguments) {
  Strings argv = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", KNITBOX};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  testing_support::Launch launch(argv);
  launch.cwd = dir;
  launch.with_terminal = false;
  return launch;
}

std::string lines(const Strings& texts) {
  std::string all;
  for (const std::string& t : texts) all += "knitbox: " + t + "\n";
  return all;
}

TEST(KnitboxCommand, EachSetAsExecRestoresIt) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> prepare;
    Strings arguments;
    int status;
    std::string out;  // "D/" stands for the folder
    Strings err;
    std::vector<std::pair<std::string, std::string>> files;  // what they hold afterwards
  };
  const auto pieces = [](std::vector<std::pair<const char*, const char*>> files) {
    return [files](const TempDir& dir) {
      for (const auto& [name, bytes] : files) write_file(dir / name, bytes);
    };
  };
  const Case kCases[] = {
      {"a whole set, named by its middle piece", pieces({{"a.01", "one "}, {"a.02", "two "}, {"a.03", "three"}}),
       {"--restore", "a.02"}, 0, "a.01 a.02 a.03 ",
       {"FILE RESTORED", "SIZE =13 BYTES", "a: restored from 3 pieces"}, {{"a", "one two three"}}},
      {"a set with a gap is refused, NAME as it was",
       pieces({{"a.01", "one "}, {"a.02", "two"}, {"a.04", "four"}, {"a", "old"}}), {"-r", "a.04"}, 1, "",
       {"READ ERROR", "a.03", "FILE NOT RESTORED", "a.03: missing, while later pieces are there"},
       {{"a", "old"}}},
      {"split -d's set starts at 00, whichever piece is named", pieces({{"a.00", "zero "}, {"a.01", "one"}}),
       {"-r", "a.01"}, 0, "a.00 a.01 ", {"FILE RESTORED", "SIZE =8 BYTES", "a: restored from 2 pieces"},
       {{"a", "zero one"}}},
      {"split's widened numbers after 89, named by one of them",
       [](const TempDir& dir) {
         for (int n = 0; n <= 89; ++n) write_file(dir / ("a." + std::string(n < 10 ? "0" : "") + std::to_string(n)), "x");
         write_file(dir / "a.9000", "y");
         write_file(dir / "a.9001", "z");
       },
       {"-r", "a.9001"}, 0, [] {
         std::string out;
         for (int n = 0; n <= 89; ++n) out += "a." + std::string(n < 10 ? "0" : "") + std::to_string(n) + " ";
         return out + "a.9000 a.9001 ";
       }(),
       {"FILE RESTORED", "SIZE =92 BYTES", "a: restored from 92 pieces"}, {{"a", std::string(90, 'x') + "yz"}}},
      {"a missing piece 01 before later ones", pieces({{"a.02", "two"}, {"a", "old"}}), {"-r", "a.02"}, 1, "",
       {"READ ERROR", "a.01", "FILE NOT RESTORED", "a.01: missing, while later pieces are there"},
       {{"a", "old"}}},
      {"a set of letters, as split names without -d", pieces({{"a.aa", "x"}, {"a.ab", "y"}}), {"-r", "a.aa"}, 1,
       "", {"NO FIRST PIECE", "a.01", "FILE NOT RESTORED", "a piece is named NAME.01, NAME.02, ... (or NAME.00, ... by split -d)"},
       {}},
      {"a piece named that is not there", pieces({{"a.01", "one"}, {"a", "old"}}), {"-r", "a.99"}, 1, "",
       {"READ ERROR", "a.99", "FILE NOT RESTORED", "a.99: No such file or directory"}, {{"a", "old"}}},
      {"a name without the dot is refused", pieces({{"abcd", "x"}}), {"-r", "abcd"}, 1, "",
       {"INPUTFILE INVALID", "bcd", "a piece is named NAME.01, NAME.02, ... (or NAME.00, ... by split -d)"},
       {{"abcd", "x"}}},
      {"a piece that cannot be read",
       [](const TempDir& dir) {
         write_file(dir / "a.01", "one");
         fs::create_directory(dir / "a.02");
         write_file(dir / "a", "old");
       },
       {"-r", "a.01"}, 1, "", {"READ ERROR", "a.02", "FILE NOT RESTORED", "a.02: Is a directory"},
       {{"a", "old"}}},
      {"a NAME that cannot be replaced",
       [](const TempDir& dir) {
         write_file(dir / "a.01", "one");
         fs::create_directory(dir / "a");
       },
       {"-r", "a.01"}, 1, "", {"outfile open error", "a01", "a: Is a directory"}, {}},
      {"two sets, one failing: the other is restored",
       pieces({{"a.01", "A"}, {"b.02", "B"}, {"c.01", "C1"}, {"c.02", "C2"}}),
       {"-r", "a.01", "b.02", "c.02"}, 1, "a.01 c.01 c.02 ",
       {"FILE RESTORED", "SIZE =1 BYTES", "a: restored from 1 piece", "READ ERROR", "b.01", "FILE NOT RESTORED",
        "b.01: missing, while later pieces are there", "FILE RESTORED", "SIZE =4 BYTES", "c: restored from 2 pieces"},
       {{"a", "A"}, {"c", "C1C2"}}},
      {"a set named by each of its pieces is restored once", pieces({{"a.01", "one "}, {"a.02", "two"}}),
       {"-r", "a.01", "a.02", "a.01"}, 0, "a.01 a.02 ",
       {"FILE RESTORED", "SIZE =7 BYTES", "a: restored from 2 pieces"}, {{"a", "one two"}}},
      {"a set however its pieces are spelt is restored once",
       [](const TempDir& dir) {
         fs::create_directory(dir / "sub");
         write_file(dir / "sub/a.01", "one ");
         write_file(dir / "sub/a.02", "two");
         fs::create_directory_symlink("sub", dir / "L");
       },
       {"-r", "sub/a.01", "./sub/a.01", "L/a.02", "D/sub/a.02"}, 0, "sub/a.01 sub/a.02 ",
       {"FILE RESTORED", "SIZE =7 BYTES", "sub/a: restored from 2 pieces"}, {{"sub/a", "one two"}}},
      {"a piece as the desktop names it", pieces({{"new name.01", "x"}, {"new name.02", "y"}}),
       {"-r", "file://D/new%20name.02"}, 0, "D/new name.01 D/new name.02 ",
       {"FILE RESTORED", "SIZE =2 BYTES", "D/new name: restored from 2 pieces"}, {{"new name", "xy"}}},
      {"a name after -- may start with a dash", pieces({{"-a.01", "dash"}}), {"-r", "--", "-a.01"}, 0,
       "-a.01 ", {"FILE RESTORED", "SIZE =4 BYTES", "-a: restored from 1 piece"}, {{"-a", "dash"}}},
      {"no PIECE is a usage error", pieces({{"a.01", "x"}}), {"-r"}, 2, "",
       {"--restore needs at least one PIECE", "Try 'knitbox --help' for more information."}, {}},
      {"an unknown option is a usage error, and nothing is restored", pieces({{"a.01", "x"}}),
       {"--restore", "a.01", "--fast"}, 2, "",
       {"unknown option '--fast'", "Try 'knitbox --help' for more information."}, {}},
      {"a misspelt --restore opens no window", pieces({{"a.01", "x"}}), {"--restor", "a.01"}, 2, "",
       {"unknown option '--restor'", "Try 'knitbox --help' for more information."}, {}},
      {"--restore=PIECE is not a form of --restore", pieces({{"a.01", "x"}}), {"--restore=a.01"}, 2,
       "", {"unknown option '--restore=a.01'", "Try 'knitbox --help' for more information."}, {}},
      {"without a display the window says what works", pieces({{"a.01", "x"}}), {"a.01"}, 1, "",
       {"no display to show the window on; knitbox --restore PIECE... restores without one"}, {}},
      {"the window takes one piece", pieces({{"a.01", "x"}, {"b.01", "y"}}), {"a.01", "b.01"}, 2, "",
       {"the window takes one PIECE; --restore takes several",
        "Try 'knitbox --help' for more information."},
       {}},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    c.prepare(dir);
    Strings before = folder_names(dir.path());
    Strings arguments = c.arguments;
    for (std::string& a : arguments) {
      if (a.rfind("file://D/", 0) == 0) a.replace(7, 1, dir.path());
      if (a.rfind("D/", 0) == 0) a.replace(0, 1, dir.path());
    }
    auto o = testing_support::run(command(dir.path(), arguments));
    std::string out = c.out;
    for (std::size_t at; (at = out.find("D/")) != std::string::npos;) out.replace(at, 1, dir.path());
    EXPECT_EQ(o.status, c.status) << c.name << "\n" << o.err;
    EXPECT_EQ(o.out, out) << c.name;
    Strings err = c.err;
    for (std::string& line : err)
      for (std::size_t at; (at = line.find("D/")) != std::string::npos;) line.replace(at, 1, dir.path());
    EXPECT_EQ(o.err, lines(err)) << c.name;
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(read_file(dir / name), bytes) << c.name;
    // Only the restored files are new.
    Strings after = folder_names(dir.path());
    for (const auto& [name, bytes] : c.files)
      if (name.find('/') == std::string::npos && std::find(before.begin(), before.end(), name) == before.end())
        before.push_back(name);
    std::sort(before.begin(), before.end());
    EXPECT_EQ(after, before) << c.name;
  }
}

// After the box's lines, the system's reason, as cat gives it: a full disk.
TEST(KnitboxCommand, SaysWhyAfterTheBoxesLines) {
  testing_support::Mounted disk("tmpfs", "size=1m");
  if (!disk.reason().empty()) GTEST_SKIP() << disk.reason();
  const std::string base = disk.mount_point() + "/data";
  write_file(base + ".01", std::string(300000, 'a'));
  write_file(base + ".02", std::string(300000, 'b'));
  write_file(base, std::string(50000, 'o'));
  auto o = testing_support::run(command(disk.mount_point(), {"-r", "data.01"}));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, lines({"WRITE ERROR", "data", "FILE NOT RESTORED", "data: No space left on device"}));
  EXPECT_EQ(read_file(base), std::string(50000, 'o'));
}

// A NAME that cannot be replaced, or not kept as it was, is refused before any piece
// is read, and the last line says why.
TEST(KnitboxCommand, SaysWhyNameIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "not root: other users' files and chattr need root";
  const struct {
    const char* name;
    const char* setup;  // shell words run in the folder, on NAME "d"
    const char* user;   // setpriv's words for who restores
    const char* reason;
  } kCases[] = {
      {"another user's file", "chown 23456:777 d && chmod 666 d",
       "--reuid=12345 --regid=12345 --groups=777", "another user's file: only root may keep its owner"},
      {"a group the user is not in", "chown 12345:23456 d",
       "--reuid=12345 --regid=12345 --clear-groups", "its group is not one of yours: only root may keep it"},
      {"an immutable file", "chattr +i d", "", "immutable, append-only or sealed (fs-verity)"},
      {"a file its owner may not write", "chown 12345:12345 d && chmod 444 d",
       "--reuid=12345 --regid=12345 --clear-groups", "Permission denied"},
      // In a user namespace that maps root alone, the file's group is none of its groups:
      // the system refuses to give it, and says why.
      {"a group a user namespace does not map", "chown 0:777 d", "unshare",
       "its group cannot be given to a new file: Invalid argument"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    write_file(dir / "d", "old");
    write_file(dir / "d.01", "new");
    fs::permissions(dir / "d.01", fs::perms::all);
    ASSERT_TRUE(testing_support::shell("cd '" + dir.path() + "' && " + c.setup));
    const auto before = file_state(dir / "d");
    auto launch = command(dir.path(), {"-r", "d.01"});
    if (std::string(c.user) == "unshare") {
      if (!testing_support::shell("unshare --user --map-root-user true")) {
        std::printf("left out, no user namespaces here: %s\n", c.name);
        continue;
      }
      launch.argv.insert(launch.argv.begin(), {"/usr/bin/unshare", "--user", "--map-root-user"});
    } else if (*c.user) {
      // Another user may not reach the build tree (a clone under /root): a copy of the
      // program where they may.
      std::replace(launch.argv.begin(), launch.argv.end(), std::string(KNITBOX),
                   testing_support::runnable_by_anyone(KNITBOX));
      testing_support::as_user(launch, c.user);
    }
    auto o = testing_support::run(launch);
    testing_support::shell("chattr -i '" + dir / "d" + "'");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, lines({"outfile open error", "d01", std::string("d: ") + c.reason}));
    EXPECT_TRUE(file_state(dir / "d") == before);
    EXPECT_EQ(folder_names(dir.path()), (Strings{"d", "d.01"}));
  }
}

// The reason is in the user's language and characters: the command's own words and the
// system's alike; the design's lines stay as they are.
TEST(KnitboxCommand, SaysWhyInTheUsersLanguage) {
  if (!testing_support::shell("locale -a | grep -qix ja_jp.utf8")) GTEST_SKIP() << "no ja_JP.UTF-8 locale here";
  const struct {
    const char* name;
    const char* locale;
    const char* setup;  // shell words run in the folder, on NAME "d"
    const char* reason;
  } kCases[] = {
      {"the command's own words", "ja_JP.UTF-8", "mkfifo d.02",
       "d.02: \u540d\u524d\u4ed8\u304d\u30d1\u30a4\u30d7\u3067\u30d5\u30a1\u30a4\u30eb\u3067\u306f\u306a\u3044"},
      {"the system's words", "ja_JP.UTF-8", "mkdir d.02",
       "d.02: \u30c7\u30a3\u30ec\u30af\u30c8\u30ea\u3067\u3059"},
      {"English elsewhere", "C.UTF-8", "mkfifo d.02", "d.02: a named pipe, not a file"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir / "d", "old");
    write_file(dir / "d.01", "new");
    ASSERT_TRUE(testing_support::shell("cd '" + dir.path() + "' && " + c.setup));
    auto launch = command(dir.path(), {"-r", "d.01"});
    launch.env = {std::string("LC_ALL=") + c.locale};
    auto o = testing_support::run(launch);
    EXPECT_EQ(o.status, 1);
    std::string reason;
    for (const char* at = c.reason; *at;) {  // the \u escapes as UTF-8
      if (at[0] == '\\' && at[1] == 'u') {
        const unsigned code = static_cast<unsigned>(std::stoul(std::string(at + 2, 4), nullptr, 16));
        reason += static_cast<char>(0xE0 | (code >> 12));
        reason += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        reason += static_cast<char>(0x80 | (code & 0x3F));
        at += 6;
      } else {
        reason += *at++;
      }
    }
    EXPECT_EQ(o.err, lines({"READ ERROR", "d.02", "FILE NOT RESTORED", reason}));
    EXPECT_EQ(read_file(dir / "d"), "old");
  }
}

// Output that cannot be written is a failure of the command: status 1, and said where
// it can be; NAME's own message still tells what became of it.
TEST(KnitboxCommand, OutputThatCannotBeWrittenIsAFailure) {
  // A full disk behind standard output, and a pipe whose reader has gone (| head -c 1).
  for (bool reader_gone : {false, true}) {
    SCOPED_TRACE(reader_gone ? "a closed pipe" : "a full disk");
    TempDir dir;
    write_file(dir / "d.01", "one");
    write_file(dir / "d.02", "two");
    auto launch = command(dir.path(), {"-r", "d.01"});
    if (reader_gone) {
      launch.stdout_reader_gone = true;
    } else {
      launch.stdout_file = "/dev/full";
    }
    auto o = testing_support::run(launch);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, lines({"FILE RESTORED", "SIZE =6 BYTES", "d: restored from 2 pieces",
                            reader_gone ? "standard output: Broken pipe" : "standard output: No space left on device"}));
    EXPECT_EQ(read_file(dir / "d"), "onetwo");
  }
}

// A reader that does not read (a pager left open, a full pipe) keeps no stop waiting:
// the restore hears it, NAME stays as it was, and the output still owed is given up.
TEST(KnitboxCommand, AStopIsHeardWhileOutputWaitsForItsReader) {
  TempDir dir;
  write_file(dir / "d.01", "one");
  write_file(dir / "d.02", "two");
  write_file(dir / "d", "old");
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // Filled to the brim before the program writes its first piece name.
  fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK);
  const std::string block(4096, 'x');
  while (write(pipe_ends[1], block.data(), block.size()) > 0) {
  }
  fcntl(pipe_ends[1], F_SETFL, 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    if (chdir(dir.path().c_str()) != 0) _exit(99);
    unsetenv("DISPLAY");
    execl(KNITBOX, KNITBOX, "-r", "d.01", static_cast<char*>(nullptr));
    _exit(98);
  }
  close(pipe_ends[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      close(pipe_ends[0]);
      FAIL() << "the stop was not heard within 10 s while standard output was full";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  close(pipe_ends[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(read_file(dir / "d"), "old");
}

TEST(KnitboxCommand, ProgressLineOnlyForAPersonAtATerminal) {
  TempDir dir;
  for (const char* n : {"big.01", "big.02"}) {
    write_file(dir / n, "");
    fs::resize_file(dir / n, 64 << 20);
  }
  // Standard error a file or a pipe: its lines only, as the table shows.
  auto piped = testing_support::run(command(dir.path(), {"-r", "big.01"}));
  EXPECT_EQ(piped.err, lines({"FILE RESTORED", "SIZE =134217728 BYTES", "big: restored from 2 pieces"}));

  testing_support::Launch at_terminal = command(dir.path(), {"-r", "big.01"});
  at_terminal.with_terminal = true;
  at_terminal.stderr_to_terminal = true;
  auto o = testing_support::run(at_terminal);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "big.01 big.02 ") << "standard output is the same for a person";
  // The line names the share and the piece, and is blanked out before the messages.
  EXPECT_NE(o.terminal.find("% of 128 MiB  big.0"), std::string::npos) << o.terminal;
  const std::size_t messages = o.terminal.find("knitbox: FILE RESTORED");
  ASSERT_NE(messages, std::string::npos) << o.terminal;
  const std::string before = o.terminal.substr(0, messages);
  ASSERT_GE(before.size(), 3u);
  EXPECT_EQ(before.back(), '\r');
  const std::size_t blank = before.rfind('\r', before.size() - 2);
  ASSERT_NE(blank, std::string::npos);
  EXPECT_EQ(before.find_first_not_of(' ', blank + 1), before.size() - 1) << o.terminal;
}

TEST(KnitboxCommand, CtrlCStopsTheRestoreAndLeavesNameAsItWas) {
  TempDir dir;
  write_file(dir / "big", "old");
  const auto before = file_state(dir / "big");
  Strings pieces;
  for (const char* n : {"big.01", "big.02", "big.03", "big.04"}) {
    write_file(dir / n, "");
    fs::resize_file(dir / n, std::uintmax_t{512} << 20);
  }
  write_file(dir / "next.01", "next");
  const Strings names_before = folder_names(dir.path());

  testing_support::Launch launch = command(dir.path(), {"-r", "big.01", "next.01"});
  launch.with_terminal = true;
  launch.stderr_to_terminal = true;
  launch.type_after = "% of 2.0 GiB";
  launch.keys = "\x03";
  auto o = testing_support::run(launch);
  EXPECT_EQ(o.status, 130) << o.terminal;
  EXPECT_NE(o.terminal.find("knitbox: RESTORE STOPPED\r\nknitbox: big\r\nknitbox: FILE NOT RESTORED"),
            std::string::npos)
      << o.terminal;
  EXPECT_TRUE(file_state(dir / "big") == before);
  EXPECT_EQ(folder_names(dir.path()), names_before) << "nothing left, the next set not begun";
}

// knitbox -r started in dir, stopped (SIGSTOP) at its copy call numbered at_copy;
// then signal_number, and let go. Gives how it ended, as waitpid tells it (an exit and
// an end by a signal are told apart), and how many copy calls came after the pause.
struct PausedRun {
  int wait_status = 0;
  int calls_after_pause = 0;
  std::string err;  // what it said on standard error
};
PausedRun stop_at_copy(const TempDir& dir, const Strings& arguments, int at_copy, int signal_number,
                       bool signal_ignored = false) {
  // Kept outside the folder, where the test looks for what the restore left.
  static TempDir beside;
  const std::string calls_file = beside / "calls";
  const std::string said_file = beside / "said";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(99);
    setenv("LD_PRELOAD", PAUSE_AT_COPY, 1);
    setenv("PAUSE_AT_COPY", std::to_string(at_copy).c_str(), 1);
    setenv("PAUSE_CALLS", calls_file.c_str(), 1);
    // The sanitizers' runtime would have to come first in the list: the shim is plain.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
    unsetenv("DISPLAY");
    if (signal_ignored) signal(signal_number, SIG_IGN);  // as nohup starts it
    // Where a stop made a core file, it would land in the folder, and be seen there.
    const struct rlimit any_core = {RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_CORE, &any_core);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    const int said = open(said_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(said, STDERR_FILENO);
    std::vector<const char*> argv = {KNITBOX};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    execv(KNITBOX, const_cast<char* const*>(argv.data()));
    _exit(98);
  }
  PausedRun run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (waitpid(pid, &status, WUNTRACED | WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!WIFSTOPPED(status)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "knitbox did not reach copy call " << at_copy << " within 30 s";
    return run;
  }
  kill(pid, signal_number);
  kill(pid, SIGCONT);
  waitpid(pid, &run.wait_status, 0);
  const std::string calls = read_file(calls_file);
  run.calls_after_pause = static_cast<int>(std::count(calls.begin(), calls.end(), '\n')) - at_copy;
  run.err = read_file(said_file);
  fs::remove(calls_file);
  fs::remove(said_file);
  return run;
}

// A stop asked while a piece is copied ends the restore at the next chunk, whatever
// the file system (the pause makes the instant sure even where a clone copies it all
// at once): NAME as it was, nothing left, and the process ends by the signal itself,
// as a shell's loop needs. A signal the program was started with ignored (nohup) stays
// ignored, and the restore finishes.
TEST(KnitboxCommand, EveryStopSignalStopsItAtTheNextChunk) {
  // Ctrl+C, SIGTERM and SIGHUP, and any other signal whose default ends a program;
  // one the program was started to ignore (nohup) stays ignored.
  // A fault's signal sent by another process is a request like any other, and so are a
  // closed pipe's and the file-size limit's; so are the two numbers the C library keeps
  // for itself, held off and heard at the next step. None leaves a core file.
  const struct {
    int signal_number;
    bool ignored;
  } kCases[] = {{SIGINT, false},  {SIGTERM, false},      {SIGHUP, false},      {SIGHUP, true},
                {SIGQUIT, false}, {SIGUSR1, false},      {SIGALRM, false},     {SIGRTMIN + 2, false},
                {SIGRTMAX, false}, {SIGUSR2, true},      {SIGPIPE, false},     {SIGXFSZ, false},
                {SIGSEGV, false}, {SIGBUS, false},       {SIGFPE, false},      {SIGILL, false},
                {SIGTRAP, false}, {SIGSYS, false},       {SIGABRT, false},     {32, false},
                {33, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.signal_number) + " " + strsignal(c.signal_number) + (c.ignored ? ", ignored" : ""));
    TempDir dir;
    write_file(dir / "big", "old");
    for (const char* n : {"big.01", "big.02"}) {
      write_file(dir / n, "");
      fs::resize_file(dir / n, std::uintmax_t{256} << 20);
    }
    const PausedRun run = stop_at_copy(dir, {"-r", "big.01"}, 1, c.signal_number, c.ignored);
    if (c.ignored) {
      EXPECT_TRUE(WIFEXITED(run.wait_status) && WEXITSTATUS(run.wait_status) == 0) << run.wait_status;
      EXPECT_EQ(fs::file_size(dir / "big"), std::uintmax_t{512} << 20);
    } else {
      EXPECT_TRUE(WIFSIGNALED(run.wait_status) && WTERMSIG(run.wait_status) == c.signal_number)
          << run.wait_status;
      EXPECT_EQ(read_file(dir / "big"), "old");
      EXPECT_EQ(run.err, lines({"RESTORE STOPPED", "big", "FILE NOT RESTORED"}));
      // The paused call finishes; the stop is heard before the next.
      EXPECT_EQ(run.calls_after_pause, 0);
    }
    EXPECT_EQ(folder_names(dir.path()), (Strings{"big", "big.01", "big.02"}));
  }
}

}  // namespace
