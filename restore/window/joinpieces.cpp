#include "joinpieces.h"

#include <cstdio>
#include <memory>
#include <new>

#include "engine.h"
#include "inputfile.h"
#include "outcome_texts.h"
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
  // Asked between the steps of the copy and of the flush after it: the windows answer
  // their events here too, so that a long flush neither freezes them nor loses a stop.
  bool stop_requested() override {
    if (!title_) return false;
    title_->Poll();
    return title_->StopRequested();
  }

 private:
  std::unique_ptr<vcl::TProgress> title_;
};

void show(const Outcome& outcome) {
  // Stopped by closing the window: it closes now, as the user asked, with no box.
  if (outcome.status == Status::kStopped &&
      vcl::Application->Stop() == vcl::TApplication::StopRequest::kStopAndClose) {
    if (vcl::Application->MainForm) vcl::Application->MainForm->Close();
    return;
  }
  for (const std::string& text : outcome_texts(outcome)) vcl::ShowMessage(text);
  // Closed too late to stop it (the file was already in place): the window closes once
  // the user has read what became of NAME.
  if (vcl::Application->Stop() == vcl::TApplication::StopRequest::kStopAndClose && vcl::Application->MainForm)
    vcl::Application->MainForm->Close();
}

}  // namespace

int joinpieces() { return restore_pieces(inputfile); }

int restore_pieces(const std::string& base_name) {
  Outcome outcome;
  try {
    WindowProgress progress;
    outcome = restore_set(base_name, progress);
  } catch (const std::bad_alloc&) {
    outcome = {Status::kMemoryShortage, base_name, 0, {}};
  }
  show(outcome);
  return outcome.status == Status::kRestored ? 0 : 1;
}

}  // namespace restore
