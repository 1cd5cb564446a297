#include "joinpieces.h"

#include <cstdio>
#include <memory>
#include <new>

#include "engine.h"
#include "inputfile.h"
#include "texts.h"
#include "vcl/vcl.h"

namespace restore {
namespace {

// Each piece's name followed by a blank on standard output, and the percentage in the
// window's title. Standard output is not checked: nobody reads it, and a closed one
// must not stop a restore.
class WindowProgress : public Progress {
 public:
  void begin(std::uint64_t total) override { title_ = std::make_unique<vcl::TProgress>(total); }
  void piece(const std::string& name) override { std::printf("%s ", name.c_str()); }
  void copied(std::uint64_t done) override { title_->Step(done); }
  bool stop_requested() override { return title_ && title_->StopRequested(); }

 private:
  std::unique_ptr<vcl::TProgress> title_;
};

// The first line of a failure's message box. Every status is named, so that a new one
// cannot pass unnoticed (-Wswitch).
const char* word_of(Status status) {
  switch (status) {
    case Status::kSameFile:
      return text::kSameFile;
    case Status::kReadError:
      return text::kReadError;
    case Status::kWriteError:
      return text::kWriteError;
    case Status::kMemoryShortage:
      return text::kMemoryShortage;
    case Status::kStopped:
      return text::kStopped;
    case Status::kRestored:
    case Status::kOutputRefused:
      break;
  }
  return "";
}

void show(const Outcome& outcome) {
  switch (outcome.status) {
    case Status::kRestored: {
      char message[64];
      std::snprintf(message, sizeof message, text::kRestored,
                    static_cast<unsigned long long>(outcome.bytes));
      vcl::ShowMessage(message);
      return;
    }
    case Status::kOutputRefused:
      vcl::ShowMessage(text::kOutfileOpenError);
      // The output's name directly followed by the first piece's number, no dot.
      vcl::ShowMessage(outcome.file + "01");
      return;
    case Status::kStopped:
      // Stopped by closing the window: it closes now, as the user asked, with no box.
      if (vcl::Application->Stop() == vcl::TApplication::StopRequest::kStopAndClose) {
        if (vcl::Application->MainForm) vcl::Application->MainForm->Close();
        return;
      }
      [[fallthrough]];
    case Status::kSameFile:
    case Status::kReadError:
    case Status::kWriteError:
    case Status::kMemoryShortage:
      vcl::ShowMessage(std::string(word_of(outcome.status)) + "\n" + outcome.file + "\n" +
                       text::kNotRestored);
  }
}

}  // namespace

int joinpieces() { return restore_pieces(inputfile); }

int restore_pieces(const std::string& base_name) {
  Outcome outcome;
  try {
    WindowProgress progress;
    outcome = restore_set(base_name, progress);
  } catch (const std::bad_alloc&) {
    outcome = {Status::kMemoryShortage, base_name, 0};
  }
  show(outcome);
  return outcome.status == Status::kRestored ? 0 : 1;
}

}  // namespace restore
