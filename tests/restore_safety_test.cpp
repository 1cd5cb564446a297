// The restore never harms a file: a piece that is the output, or one that exists but
// cannot be read, stops it before the output is opened for writing, and the output
// keeps its bytes and its modification time. Runs on every platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editz.h"
#include "support/files.h"
#include "support/restore_run.h"

namespace {

using restore::EditzAllocator;
using restore::set_editz_allocator;

namespace fs = std::filesystem;
using testing_support::file_state;
using testing_support::FileState;
using testing_support::TempDir;
using testing_support::write_file;
using Strings = std::vector<std::string>;

Strings restore_messages(const std::string& base) {
  testing_support::RestoreRun run = testing_support::run_restore(base);
  Strings messages = run.messages_and_result();
  if (!run.progress.empty()) messages.push_back("progress " + run.progress);
  return messages;
}

std::string refused(const std::string& what, const std::string& name) {
  return what + "\n" + name + "\nFILE NOT RESTORED";
}

TEST(RestoreSafety, RefusedSetsLeaveTheOutputAlone) {
  const struct {
    const char* name;
    std::function<void(const std::string& base)> make;  // NAME holds "old" already
    std::string what;                                   // the message's first line
    const char* piece;                                  // the suffix it names
  } kCases[] = {
      {"piece 01 a hard link to the output",
       [](const std::string& b) { fs::create_hard_link(b, b + ".01"); }, "SAME FILE", ".01"},
      {"a later piece a hard link to the output",
       [](const std::string& b) {
         write_file(b + ".01", "one");
         fs::create_hard_link(b, b + ".02");
         write_file(b + ".03", "three");
       },
       "SAME FILE", ".02"},
      {"piece 01 a folder", [](const std::string& b) { fs::create_directory(b + ".01"); },
       "READ ERROR", ".01"},
      {"piece 02 a folder",
       [](const std::string& b) {
         write_file(b + ".01", "one");
         fs::create_directory(b + ".02");
       },
       "READ ERROR", ".02"},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    std::string base = dir / "photo.tif";
    write_file(base, "old");
    c.make(base);
    FileState before = file_state(base);
    EXPECT_EQ(restore_messages(base), (Strings{refused(c.what, base + c.piece), "result 1"}))
        << c.name;
    EXPECT_TRUE(file_state(base) == before) << c.name << ": the output was changed";
  }
}

TEST(RestoreSafety, NoMemoryForAPieceNumberLeavesTheOutputAlone) {
  // EDITZ's box comes once, at the first number it has no memory for: while the set's
  // pieces are opened, or while later pieces are looked for after the last one.
  static int allowed;
  for (int numbers_given : {1, 5}) {
    SCOPED_TRACE(numbers_given);
    TempDir dir;
    std::string base = dir / "data";
    write_file(base, "old");
    write_file(base + ".01", "one");
    write_file(base + ".02", "two");
    FileState before = file_state(base);
    allowed = numbers_given;
    EditzAllocator previous = set_editz_allocator(
        [](std::size_t size) -> void* { return allowed-- > 0 ? std::malloc(size) : nullptr; });
    Strings messages = restore_messages(base);
    set_editz_allocator(previous);
    EXPECT_EQ(messages, (Strings{"EDITZ ERROR MEMORY SHORTAGE\n", refused("MEMORY SHORTAGE", base),
                                 "result 1"}));
    EXPECT_TRUE(file_state(base) == before);
  }
}

}  // namespace
