// knitbox --restore's account of a stop: its status says what became of NAME. A stop
// before NAME is replaced leaves it as it was and ends with the signal's status; one
// that comes after is declined, said to be too late, and no later set is begun.
#include "command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
using Strings = std::vector<std::string>;

// A console whose user asks to stop (SIGTERM) at a chosen moment: when the first
// piece's name is written (during the copy), or when the first message is (once the
// restore has ended, NAME replaced or not).
class ScriptedConsole : public restore::CommandConsole {
 public:
  enum class StopAt { kNever, kFirstPiece, kFirstMessage };
  explicit ScriptedConsole(StopAt at) : at_(at) {}
  void out(const std::string& bytes) override {
    out_text += bytes;
    if (at_ == StopAt::kFirstPiece) signal_ = 15;
  }
  void err(const std::string& bytes) override {
    err_text += bytes;
    if (at_ == StopAt::kFirstMessage) signal_ = 15;
  }
  int err_terminal_width() override { return 0; }
  bool out_is_terminal() override { return false; }
  int stop_signal() override { return signal_; }

  std::string out_text, err_text;

 private:
  StopAt at_;
  int signal_ = 0;
};

TEST(CommandStop, TheStatusSaysWhatBecameOfName) {
  using StopAt = ScriptedConsole::StopAt;
  const struct {
    const char* name;
    StopAt at;
    Strings sets;  // each set's base name; each has one piece, .01
    int status;
    std::string a, b;  // what a and b hold afterwards ("" for absent)
    std::string err;   // D stands for the folder
  } kCases[] = {
      {"stopped during the copy: NAME as it was, the signal's status", StopAt::kFirstPiece,
       {"a"}, 143, "old a", "",
       "knitbox: RESTORE STOPPED\nknitbox: D/a\nknitbox: FILE NOT RESTORED\n"},
      {"stopped once NAME was replaced: declined, status 0", StopAt::kFirstMessage, {"a"}, 0,
       "new a", "",
       "knitbox: FILE RESTORED\nknitbox: SIZE =5 BYTES\n"
       "knitbox: the stop came too late: D/a was already restored\n"},
      {"declined for the first set, the second is not begun", StopAt::kFirstMessage, {"a", "b"}, 1,
       "new a", "",
       "knitbox: FILE RESTORED\nknitbox: SIZE =5 BYTES\n"
       "knitbox: the stop came too late: D/a was already restored\n"},
      {"no stop: both restored", StopAt::kNever, {"a", "b"}, 0, "new a", "new b",
       "knitbox: FILE RESTORED\nknitbox: SIZE =5 BYTES\nknitbox: D/a: restored from 1 piece\n"
       "knitbox: FILE RESTORED\nknitbox: SIZE =5 BYTES\nknitbox: D/b: restored from 1 piece\n"},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    const std::string d = dir.path();
    write_file(dir / "a", "old a");
    write_file(dir / "a.01", "new a");
    write_file(dir / "b.01", "new b");
    Strings pieces;
    for (const std::string& set : c.sets) pieces.push_back(d + "/" + set + ".01");
    ScriptedConsole console(c.at);
    EXPECT_EQ(restore::restore_command(pieces, console), c.status) << c.name;
    EXPECT_EQ(read_file(dir / "a"), c.a) << c.name;
    EXPECT_EQ(std::filesystem::exists(dir / "b") ? read_file(dir / "b") : "", c.b) << c.name;
    std::string err = c.err;
    for (std::size_t at; (at = err.find("D/")) != std::string::npos;) err.replace(at, 1, d);
    EXPECT_EQ(console.err_text, err) << c.name;
  }
}

TEST(CommandStop, StoppedBeforeAnySetIsBegunNothingIsTouched) {
  TempDir dir;
  write_file(dir / "a.01", "new a");
  ScriptedConsole console(ScriptedConsole::StopAt::kFirstPiece);
  console.out("");  // the stop is asked before the command starts
  EXPECT_EQ(restore::restore_command({dir / "a.01"}, console), 143);
  EXPECT_FALSE(std::filesystem::exists(dir / "a"));
  EXPECT_EQ(console.err_text, "");
}

}  // namespace
