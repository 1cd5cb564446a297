// The restore window's decisions, driven through the scripted backend: what the
// dialog answers, what the user sees, and what FILE leaves for EXEC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Unit1.h"
#include "editz.h"
#include "files/faults_scripted.h"
#include "support/files.h"
#include "vcl/scripted.h"

namespace {

using Strings = std::vector<std::string>;
using testing_support::TempDir;

// The program as it starts: a new main window, the module variables as at start, and
// nothing recorded yet.
class WindowSession {
 public:
  WindowSession() {
    vcl::scripted::reset();
    std::memset(inputfile, 0, sizeof inputfile);
    inputdefined = 0;
    vcl::Application->Title = "knitbox";
    form = new TForm1(nullptr);
    vcl::Application->MainForm = form;
  }
  ~WindowSession() {
    vcl::Application->MainForm = nullptr;
    delete form;
  }
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // One FILE press answered with path (nullopt: cancelled).
  void file(std::optional<std::string> path) {
    vcl::scripted::script().answers.push_back(std::move(path));
    form->Button1->Click();
  }
  Strings messages() const { return vcl::scripted::script().messages; }

  TForm1* form = nullptr;
};

class Window : public testing::Test, public WindowSession {};

TEST(WindowChoices, FileChoices) {
  const struct {
    const char* name;
    std::vector<std::optional<std::string>> answers;
    Strings messages;
    std::string edit, inputfile;
    int inputdefined;
  } kCases[] = {
      {"piece .01", {"/data/photo.tif.01"}, {}, "/data/photo.tif", "/data/photo.tif", 1},
      {"two letters .db", {"/data/cache.db"}, {}, "/data/cache", "/data/cache", 1},
      {"a double-byte character", {"/data/name.\x82\xa0"}, {}, "/data/name", "/data/name", 1},
      {"three digits .001",
       {"/data/photo.tif.001"},
       {"INPUTFILE INVALID", "001"},
       "",
       "/data/photo.tif.001",
       0},
      {"text file .txt",
       {"/data/notes.txt"},
       {"INPUTFILE INVALID", "txt"},
       "",
       "/data/notes.txt",
       0},
      {"shorter than three bytes", {"ab"}, {"INPUTFILE INVALID", "ab"}, "", "ab", 0},
      {"cancelled", {std::nullopt}, {}, "", "", 0},
      {"accepted, then cancelled", {"/d/a.02", std::nullopt}, {}, "/d/a", "/d/a", 1},
      {"accepted, then rejected",
       {"/d/a.02", "/d/a.txt"},
       {"INPUTFILE INVALID", "txt"},
       "",
       "/d/a.txt",
       0},
      {"rejected, then accepted",
       {"/d/a.txt", "/d/b.03"},
       {"INPUTFILE INVALID", "txt"},
       "/d/b",
       "/d/b",
       1},
  };
  for (const auto& c : kCases) {
    WindowSession window;
    for (const auto& answer : c.answers) window.file(answer);
    EXPECT_EQ(window.messages(), c.messages) << c.name;
    EXPECT_EQ(std::string(window.form->Edit1->Text), c.edit) << c.name;
    EXPECT_EQ(std::string(inputfile), c.inputfile) << c.name;
    EXPECT_EQ(inputdefined, c.inputdefined) << c.name;
  }
}

TEST_F(Window, DialogPreselectsTheLastConfirmedPath) {
  file("/d/a.01");
  file(std::nullopt);
  file("/d/b.txt");
  file(std::nullopt);
  EXPECT_EQ(vcl::scripted::script().preselected, (Strings{"", "/d/a.01", "/d/a.01", "/d/b.txt"}));
}

TEST_F(Window, AFailingDialogSaysWhyAndKeepsTheChoice) {
  file("/d/a.01");
  vcl::scripted::script().dialog_error = "path too long (0x3003)";
  form->Button1->Click();
  EXPECT_EQ(vcl::scripted::script().errors, Strings{"FILE DIALOG ERROR: path too long (0x3003)"});
  EXPECT_EQ(inputdefined, 1);
  EXPECT_EQ(std::string(inputfile), "/d/a");
  EXPECT_EQ(std::string(form->Edit1->Text), "/d/a");
}

TEST_F(Window, PathTooLongForInputfileIsRejected) {
  // Well past its size, and exactly its size, where the terminator no longer fits.
  for (std::size_t length : {sizeof inputfile + 14, sizeof inputfile}) {
    std::string path = "/" + std::string(length - 4, 'p') + ".01";
    ASSERT_EQ(path.size(), length);
    file(path);
    EXPECT_EQ(messages(), (Strings{"INPUTFILE INVALID", ".01"})) << length;
    EXPECT_EQ(inputdefined, 0) << length;
    EXPECT_EQ(std::string(form->Edit1->Text), "") << length;
    vcl::scripted::script().messages.clear();
  }
  // The longest path that fits is still taken.
  std::string longest = std::string(sizeof inputfile - 4, 'q') + ".01";
  file(longest);
  EXPECT_EQ(inputdefined, 1);
  EXPECT_EQ(std::string(inputfile), longest.substr(0, longest.size() - 3));
}

TEST_F(Window, ExecWithoutInputWritesNothing) {
  form->Button2->Click();
  EXPECT_EQ(messages(), Strings{"Input File not defined!"});
  EXPECT_EQ(vcl::scripted::script().last_caption, "knitbox");

  TempDir dir;
  testing_support::write_file(dir / "a.01", "piece");
  file(dir / "a.01");
  file(dir / "a.txt");
  vcl::scripted::script().messages.clear();
  form->Button2->Click();
  EXPECT_EQ(messages(), Strings{"Input File not defined!"});
  EXPECT_FALSE(std::ifstream(dir / "a").good());
}

TEST_F(Window, ExecRestoresTheStoredBaseNameEachTime) {
  TempDir dir;
  testing_support::write_file(dir / "a.bin.01", "first ");
  testing_support::write_file(dir / "a.bin.02", "second");
  file(dir / "a.bin.02");  // any piece of the set
  form->Edit1->Text = dir / "typed by the user";
  testing::internal::CaptureStdout();
  form->Button2->Click();
  form->Button2->Click();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(messages(),
            (Strings{"FILE RESTORED\nSIZE =12 BYTES", "FILE RESTORED\nSIZE =12 BYTES"}));
  EXPECT_EQ(testing_support::read_file(dir / "a.bin"), "first second");
  EXPECT_EQ(inputdefined, 1);
  EXPECT_FALSE(std::ifstream(dir / "typed by the user").good());
}

TEST_F(Window, ARestoreShowsHowFarItIsAndIgnoresTheUser) {
  TempDir dir;
  testing_support::write_file(dir / "a.01", "1");
  testing_support::write_file(dir / "a.02", "");
  testing_support::write_file(dir / "a.03", "23");
  testing_support::write_file(dir / "a.04", "4");
  file(dir / "a.01");
  bool busy_during_restore = false;
  // A click on EXEC and one on FILE while the restore runs: neither may act.
  vcl::scripted::script().while_busy = {[&] {
                                          busy_during_restore = vcl::scripted::script().busy_cursor;
                                          form->Button2->Click();
                                        },
                                        [&] { form->Button1->Click(); }};
  testing::internal::CaptureStdout();
  form->Button2->Click();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(busy_during_restore);
  EXPECT_FALSE(vcl::scripted::script().busy_cursor);
  EXPECT_FALSE(vcl::scripted::script().closed);
  EXPECT_EQ(messages(), Strings{"FILE RESTORED\nSIZE =4 BYTES"});
  // Each number once, as the bytes pass; the empty piece changes nothing; the form's
  // own title is back before the message box.
  EXPECT_EQ(vcl::scripted::script().titles,
            (Strings{"Form1 - 0%", "Form1 - 25%", "Form1 - 75%", "Form1 - 100%", "Form1"}));
  EXPECT_EQ(form->Caption(), "Form1");
  // Afterwards the buttons work again.
  form->Button3->Click();
  EXPECT_TRUE(vcl::scripted::script().closed);
}

// A restore can be stopped: the close box, Alt+F4 and EXIT stop it and close the window
// without a box; Escape stops it and keeps the window, with one box. NAME is as it was
// and nothing is left beside it either way; after Escape, EXEC restores again.
TEST_F(Window, ARestoreStopsAtTheUsersWord) {
  const struct {
    const char* name;
    std::function<void(TForm1&)> ask;
    bool closes;
  } kCases[] = {
      {"the close box or Alt+F4", [](TForm1& f) { f.CloseRequested(); }, true},
      {"EXIT", [](TForm1& f) { f.Button3->Click(); }, true},
      {"Escape", [](TForm1& f) { f.EscapePressed(); }, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    vcl::scripted::reset();
    TempDir dir;
    testing_support::write_file(dir / "a", "old");
    for (const char* piece : {"a.01", "a.02", "a.03"}) testing_support::write_file(dir / piece, piece);
    file(dir / "a.01");
    vcl::scripted::script().while_busy = {[&] { c.ask(*form); }};
    testing::internal::CaptureStdout();
    form->Button2->Click();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing_support::read_file(dir / "a"), "old");
    EXPECT_EQ(testing_support::folder_names(dir.path()), (Strings{"a", "a.01", "a.02", "a.03"}));
    EXPECT_EQ(vcl::scripted::script().closed, c.closes);
    EXPECT_FALSE(vcl::scripted::script().busy_cursor);
    // The title says at once that the restore is stopping, and nothing else until the
    // restore has ended: then the form's own again.
    const Strings titles = vcl::scripted::script().titles;
    const auto stopping = std::find(titles.begin(), titles.end(), "Form1 - stopping");
    ASSERT_NE(stopping, titles.end());
    EXPECT_EQ(Strings(stopping, titles.end()), (Strings{"Form1 - stopping", "Form1"}));
    if (c.closes) {
      EXPECT_TRUE(messages().empty());
      continue;
    }
    EXPECT_EQ(messages(), Strings{"RESTORE STOPPED\n" + dir / "a" + "\nFILE NOT RESTORED"});
    // The request was for that restore only: EXEC restores now.
    testing::internal::CaptureStdout();
    form->Button2->Click();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing_support::read_file(dir / "a"), "a.01a.02a.03");
  }
}

// The window's thread answers while the task's thread waits inside one long step (a
// flush the system cannot cut short): the title says the task is stopping at once, and
// the task hears the stop when its step is over.
TEST_F(Window, AStopIsAnsweredWhileTheTaskWaitsInsideAStep) {
  vcl::scripted::script().steps_in_turn = false;  // side by side, as on a real display
  std::promise<void> step_over;
  std::string title_at_once;
  vcl::scripted::script().while_busy = {[&] {
    form->EscapePressed();
    title_at_once = form->Caption();
    step_over.set_value();
  }};
  bool heard = false;
  vcl::Application->RunTask([&](vcl::TTask& task) {
    task.Begin(100);
    task.Step(40);
    step_over.get_future().wait();  // the step the system holds
    heard = task.StopRequested();
  });
  EXPECT_EQ(title_at_once, "Form1 - stopping");
  EXPECT_TRUE(heard);
  EXPECT_EQ(form->Caption(), "Form1");
  EXPECT_FALSE(vcl::scripted::script().busy_cursor);
}

// A message box the restore's thread would show (EDITZ's, out of memory for a piece
// number) is shown by the window's thread, and the restore goes on once it is closed.
TEST_F(Window, ABoxFromTheRestoresThreadIsShownByTheWindowsThread) {
  TempDir dir;
  testing_support::write_file(dir / "a", "old");
  testing_support::write_file(dir / "a.01", "1");
  file(dir / "a.01");
  restore::set_editz_message(vcl::ShowMessage);  // as the window sets it
  const restore::EditzAllocator before =
      restore::set_editz_allocator([](std::size_t) -> void* { return nullptr; });
  testing::internal::CaptureStdout();
  form->Button2->Click();
  testing::internal::GetCapturedStdout();
  restore::set_editz_allocator(before);
  ASSERT_GE(messages().size(), 2u);
  EXPECT_EQ(messages().front(), "EDITZ ERROR MEMORY SHORTAGE\n");
  EXPECT_EQ(messages().back(), "MEMORY SHORTAGE\n" + dir / "a" + "\nFILE NOT RESTORED");
  EXPECT_EQ(vcl::scripted::script().box_threads,
            std::vector<std::thread::id>(messages().size(), std::this_thread::get_id()));
  EXPECT_EQ(testing_support::read_file(dir / "a"), "old");
}

// What escapes a task is thrown on the window's thread, once the title and the cursor
// are back; a task can run again after it.
TEST_F(Window, WhatEscapesATaskIsThrownOnTheWindowsThread) {
  EXPECT_THROW(vcl::Application->RunTask([](vcl::TTask& task) {
    task.Begin(2);
    task.Step(1);
    throw vcl::Exception("no memory");
  }),
               vcl::Exception);
  EXPECT_EQ(form->Caption(), "Form1");
  EXPECT_FALSE(vcl::scripted::script().busy_cursor);
  EXPECT_FALSE(vcl::Application->Busy());
  bool ran = false;
  vcl::Application->RunTask([&](vcl::TTask&) { ran = true; });
  EXPECT_TRUE(ran);
}

// A close asked once NAME is in place comes too late to stop the restore: it is not
// lost, but closes the window once the user has read what became of NAME.
TEST_F(Window, ACloseTooLateToStopClosesTheWindowAfterTheBox) {
  namespace faults = platform::faults;
  TempDir dir;
  testing_support::write_file(dir / "a", "old");
  for (const char* piece : {"a.01", "a.02"}) testing_support::write_file(dir / piece, piece);
  file(dir / "a.01");
  faults::reset();
  // At each chance the restore gives the windows, until the rename is done.
  std::function<void()> close_after_the_rename = [&] {
    if (faults::calls(faults::Step::kRename) == 0) {
      vcl::scripted::script().while_busy.push_back(close_after_the_rename);
      return;
    }
    form->CloseRequested();
  };
  vcl::scripted::script().while_busy = {close_after_the_rename};
  testing::internal::CaptureStdout();
  form->Button2->Click();
  testing::internal::GetCapturedStdout();
  faults::reset();
  EXPECT_EQ(testing_support::read_file(dir / "a"), "a.01a.02");
  EXPECT_EQ(messages(), Strings{"FILE RESTORED\nSIZE =8 BYTES"});
  EXPECT_TRUE(vcl::scripted::script().closed);
}

// Outside a restore, the close box closes the window and Escape does nothing.
TEST_F(Window, CloseAndEscapeOutsideARestore) {
  form->EscapePressed();
  EXPECT_FALSE(vcl::scripted::script().closed);
  EXPECT_TRUE(messages().empty());
  form->CloseRequested();
  EXPECT_TRUE(vcl::scripted::script().closed);
}

// A piece given when the program starts, or dropped on the window, is taken as FILE
// takes a confirmed one: the same checks and messages, and the next FILE preselects
// it. Nothing is restored until EXEC.
TEST_F(Window, APieceGivenOrDroppedIsTakenAsFileTakesIt) {
  TempDir dir;
  testing_support::write_file(dir / "a.01", "1");
  form->TakePiece(dir / "a.01");
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(std::string(form->Edit1->Text), dir / "a");
  EXPECT_EQ(inputdefined, 1);
  EXPECT_FALSE(std::ifstream(dir / "a").good());
  form->FileDropped("/d/notes.txt");  // the window's drop handler
  EXPECT_EQ(messages(), (Strings{"INPUTFILE INVALID", "txt"}));
  EXPECT_EQ(inputdefined, 0);
  EXPECT_EQ(std::string(form->Edit1->Text), "");
  file(std::nullopt);
  EXPECT_EQ(vcl::scripted::script().preselected, Strings{"/d/notes.txt"});
}

TEST_F(Window, APieceGivenAtStartIsTakenOnceTheWindowShows) {
  form->OnShow = [this](vcl::TObject*) { form->TakePiece("/d/x.01"); };
  EXPECT_EQ(inputdefined, 0);
  vcl::Application->Run();
  EXPECT_EQ(std::string(inputfile), "/d/x");
  EXPECT_EQ(inputdefined, 1);
  // A failure in the handler is shown, as for a click.
  form->OnShow = [](vcl::TObject*) { throw vcl::Exception("no display for it"); };
  form->Shown();
  EXPECT_EQ(vcl::scripted::script().errors, Strings{"no display for it"});
}

TEST_F(Window, ADropDuringARestoreIsIgnored) {
  TempDir dir;
  testing_support::write_file(dir / "a.01", "1");
  file(dir / "a.01");
  vcl::scripted::script().while_busy = {[&] { form->FileDropped("/d/other.01"); }};
  testing::internal::CaptureStdout();
  form->Button2->Click();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::string(inputfile), dir / "a");
  EXPECT_EQ(messages(), Strings{"FILE RESTORED\nSIZE =1 BYTES"});
}

TEST_F(Window, AMisspeltComponentNameIsLoud) {
  EXPECT_THROW(form->Find<vcl::TButton>("Buton1"), vcl::Exception);
  EXPECT_THROW(form->Find<vcl::TButton>("Edit1"), vcl::Exception);  // not a button
  EXPECT_EQ(form->Find<vcl::TButton>("Button1"), form->Button1);
}

TEST_F(Window, ExitClosesTheWindow) {
  form->Button3->Click();
  EXPECT_TRUE(vcl::scripted::script().closed);
  EXPECT_TRUE(messages().empty());
}

TEST_F(Window, ExceptionInAHandlerIsShownAndTheWindowGoesOn) {
  form->Button1->OnClick = [](vcl::TObject*) { throw vcl::Exception("broken"); };
  form->Button1->Click();
  form->Button2->OnClick = [](vcl::TObject*) { throw 42; };
  form->Button2->Click();
  EXPECT_EQ(vcl::scripted::script().errors, (Strings{"broken", ""}));
  form->Button3->Click();
  EXPECT_TRUE(vcl::scripted::script().closed);
}

TEST(WindowLayout, ComponentsAsDesigned) {
  const vcl::FormResource& r = TFORM1;
  EXPECT_STREQ(r.caption, "Form1");
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.width, r.height}),
            (std::vector<int>{245, 247, 737, 239}));
  EXPECT_STREQ(r.font.Name,
               "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");  // ＭＳ Ｐゴシック
  EXPECT_EQ(r.font.Height, -16);
  EXPECT_TRUE(r.font.Bold);
  // In creation order, which is also the tab order of the buttons and the edit box.
  const struct {
    const char* name;
    int left, top, width, height;
    const char* caption;
  } kComponents[] = {
      {"Label1", 56, 24, 187, 27, "FILE RESTORE"},
      {"Label2", 32, 136, 44, 16, "FILE="},
      {"Label3", 288, 24, 173, 16, "INPUT ONE OF FILES "},
      {"Label4", 288, 48, 320, 16, "WHICH HAS BEEN MADE BY SLICEBOX.EXE"},
      {"Button1", 72, 88, 73, 25, "FILE"},
      {"Button2", 176, 88, 81, 25, "EXEC"},
      {"Button3", 280, 88, 73, 25, "EXIT"},
      {"Edit1", 80, 136, 601, 24, ""},
      {"OpenDialog1", 0, 0, 0, 0, nullptr},
  };
  ASSERT_EQ(r.components.size(), std::size(kComponents));
  for (std::size_t i = 0; i < r.components.size(); ++i) {
    const auto& got = r.components[i];
    const auto& want = kComponents[i];
    EXPECT_STREQ(got.name, want.name);
    EXPECT_EQ((std::vector<int>{got.left, got.top, got.width, got.height}),
              (std::vector<int>{want.left, want.top, want.width, want.height}))
        << want.name;
    if (want.caption) {
      EXPECT_STREQ(got.caption, want.caption) << want.name;
    }
  }
  const vcl::TFont* title = r.components[0].font;
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Color, vcl::clBlue);
  EXPECT_EQ(title->Height, -27);
}

}  // namespace
