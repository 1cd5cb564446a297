#include "command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <new>

#include "command_texts.h"
#include "engine_texts.h"
#include "engine.h"
#include "files/files.h"
#include "files/paths.h"
#include "outcome_texts.h"
#include "piece_name.h"
#include "reason_texts.h"

namespace restore {
namespace {

using Clock = std::chrono::steady_clock;

// "1.2 GiB", "640 KiB", "17 bytes".
std::string size_text(std::uint64_t bytes) {
  static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  char text[32];
  if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    return text;
  }
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  while (value >= 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  std::snprintf(text, sizeof text, value < 10 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
  return text;
}

// Why, in the user's language and characters.
std::string reason_of(const platform::Result& cause, CommandConsole& console) {
  return reason_text(cause, console.language(), [&](std::string_view words) { return console.own(words); });
}

std::string format_count(const char* format, int count) {
  char text[64];
  std::snprintf(text, sizeof text, format, count);
  return text;
}

// The restore's progress: each piece's name and a blank on standard output, as the
// window run writes it; and, for a person watching standard error, one line kept up
// to date in place with the share done and the piece being copied.
class CommandProgress : public Progress {
 public:
  explicit CommandProgress(CommandConsole& console)
      : console_(console), width_(console.err_terminal_width()) {}

  void begin(std::uint64_t total) override {
    began_ = true;
    total_ = total;
  }
  void piece(const std::string& name) override {
    if (width_ > 0 && console_.out_is_terminal()) clear();  // the name starts its own line
    console_.out(name + " ");
    if (width_ > 0 && console_.out_is_terminal()) dirty_ += static_cast<int>(name.size()) + 1;
    piece_ = platform::file_name_of(name);  // the progress line names no folder
    ++pieces_;
    draw();
  }
  int pieces() const { return pieces_; }
  void copied(std::uint64_t done) override {
    done_ = done;
    if (width_ > 0 && Clock::now() - drawn_ >= std::chrono::milliseconds(100)) draw();
  }
  bool stop_requested() override { return console_.stop_signal() != 0; }

  bool began() const { return began_; }

  // Takes the progress line away, so that the messages start on a clean line.
  void clear() {
    if (dirty_ == 0) return;
    console_.err("\r" + std::string(static_cast<std::size_t>(dirty_), ' ') + "\r");
    dirty_ = 0;
  }

 private:
  void draw() {
    if (width_ <= 0) return;
    drawn_ = Clock::now();
    const unsigned share = total_ == 0 ? 100u : static_cast<unsigned>(done_ * 100 / total_);
    char head[64];
    std::snprintf(head, sizeof head, "%3u%% of %s  ", share, size_text(total_).c_str());
    std::string line = head;
    // One row short of the width, so that the terminal never wraps it; a long name
    // keeps its end, where the number is.
    const std::size_t room = width_ - 1 > static_cast<int>(line.size())
                                 ? static_cast<std::size_t>(width_ - 1) - line.size()
                                 : 0;
    if (piece_.size() <= room) {
      line += piece_;
    } else if (room > 3) {
      line += "..." + piece_.substr(piece_.size() - (room - 3));
    }
    const int length = static_cast<int>(line.size());
    if (length < dirty_) line += std::string(static_cast<std::size_t>(dirty_ - length), ' ');
    console_.err("\r" + line);
    dirty_ = static_cast<int>(line.size());
  }

  CommandConsole& console_;
  const int width_;
  bool began_ = false;
  int pieces_ = 0;
  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;
  std::string piece_;
  int dirty_ = 0;  // columns written on the terminal's current line
  Clock::time_point drawn_{};
};

// One set, from the piece the user named: 0, 1, or 128 + a signal.
int restore_one(const std::string& path, CommandConsole& console) {
  const auto base = base_of_piece(path);
  if (!base) {
    for (const std::string& text : rejected_piece_texts(path)) say(console, text);
    say(console, text::kPieceNameHint);
    return 1;
  }
  // A piece named that is not there (a typo) restores nothing, not another piece's set.
  platform::OpenFile named;
  if (const platform::PieceLook look = platform::find_piece(path, named); look.found == platform::PieceOpen::kMissing) {
    say(console, std::string(text::kReadError) + "\n" + path + "\n" + text::kNotRestored);
    say(console, path + ": " + reason_of(look.why, console));
    return 1;
  }
  CommandProgress progress(console);
  Outcome outcome;
  try {
    outcome = restore_set(*base, progress);
  } catch (const std::bad_alloc&) {
    outcome = {Status::kMemoryShortage, *base, 0, {}};
  }
  progress.clear();
  // The window reports a set without its first piece as restored, of 0 bytes, since
  // nothing was to be done; a script must not take it for a restore.
  if (outcome.status == Status::kRestored && !progress.began()) {
    say(console, std::string(text::kNoFirstPiece) + "\n" + *base + ".01\n" + text::kNotRestored);
    say(console, text::kPieceNameHint);
    return 1;
  }
  for (const std::string& text : outcome_texts(outcome)) say(console, text);
  // After the design's lines, why, as cat would say it: "knitbox: f.03: Permission denied".
  const std::string why = reason_of(outcome.cause, console);
  if (outcome.status != Status::kRestored && outcome.status != Status::kStopped && !why.empty())
    say(console, outcome.file + ": " + why);
  // The status says what became of NAME: the signal's only where the stop left it
  // as it was.
  if (outcome.status == Status::kStopped) return 128 + console.stop_signal();
  if (outcome.status == Status::kRestored && console.stop_signal() != 0)
    say(console, std::string(text::kStopTooLate) + *base + " was already restored");
  else if (outcome.status == Status::kRestored)
    say(console, *base + format_count(progress.pieces() == 1 ? text::kRestoredFromOne : text::kRestoredFrom,
                                      progress.pieces()));
  return outcome.status == Status::kRestored ? 0 : 1;
}

}  // namespace

std::string prefixed_lines(const std::string& text) {
  // A text that ends its last line (EDITZ's does) has no empty line after it.
  const std::size_t size = !text.empty() && text.back() == '\n' ? text.size() - 1 : text.size();
  std::string lines;
  std::size_t start = 0;
  while (start <= size) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos || end > size) end = size;
    lines += kCommandPrefix + text.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return lines;
}

void say(CommandConsole& console, const std::string& text) { console.err(prefixed_lines(text)); }

int restore_command(const std::vector<std::string>& pieces, CommandConsole& console) {
  // Stopped before any set is begun, every NAME is as it was.
  if (const int signal = console.stop_signal()) return 128 + signal;
  // Each set once, where it is first named: a shell's `knitbox -r photo.tif.*` names
  // every piece of one set.
  // However each is spelt (./a.01, ../link/a.02, /full/a.03): a set is its folder, by the
  // folder's identity, and its base name there.
  struct Set {
    platform::FileIdentity folder;
    std::string name;  // the base name within its folder
    std::string base;  // as given, for a folder that is not there
    bool same_as(const Set& other) const {
      if (folder.known && other.folder.known) return platform::same_file(folder, other.folder) && name == other.name;
      return base == other.base;
    }
  };
  std::vector<std::string> sets;
  std::vector<Set> taken;
  for (const std::string& piece : pieces) {
    if (const auto base = base_of_piece(piece)) {
      const Set set{platform::folder_identity(*base), platform::file_name_of(*base), *base};
      if (std::any_of(taken.begin(), taken.end(), [&](const Set& t) { return t.same_as(set); })) continue;
      taken.push_back(set);
    }
    sets.push_back(piece);
  }
  int status = 0;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const int result = restore_one(sets[i], console);
    if (result > 128) return result;
    if (result != 0) status = 1;
    // A stop that came too late for this set still ends the run: the sets after it
    // are not begun, so not every set is restored.
    if (console.stop_signal() != 0 && i + 1 < sets.size()) {
      status = 1;
      break;
    }
  }
  // Output that did not go out is a failure of the command, whatever became of NAME
  // (which its message told, where it could).
  const std::string failed = console.failed_output();
  if (!failed.empty()) {
    say(console, failed);
    status = 1;
  }
  return status;
}

}  // namespace restore
