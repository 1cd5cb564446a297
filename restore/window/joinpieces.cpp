#include "joinpieces.h"

#include <cstdio>
#include <new>

#include "engine.h"
#include "inputfile.h"
#include "outcome_texts.h"
#include "vcl/vcl.h"

namespace restore {
namespace {

// Each piece's name followed by a blank on standard output, and the share done in the
// window's title. Asked from the restore's own thread: the window's thread answers the
// user meanwhile, and a stop is a flag it set, read here at the restore's next step.
// Standard output is not checked: nobody reads it, and a closed one must not stop a
// restore.
class WindowProgress : public Progress {
 public:
  explicit WindowProgress(vcl::TTask& task) : task_(task) {}
  void begin(std::uint64_t total) override { task_.Begin(total); }
  void piece(const std::string& name) override { std::printf("%s ", name.c_str()); }
  void copied(std::uint64_t done) override { task_.Step(done); }
  bool stop_requested() override { return task_.StopRequested(); }

 private:
  vcl::TTask& task_;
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
    // The copy, the flush and the folder's sync wait on the disk: on a thread of their
    // own, so that the window never does.
    vcl::Application->RunTask([&](vcl::TTask& task) {
      WindowProgress progress(task);
      outcome = restore_set(base_name, progress);
    });
  } catch (const std::bad_alloc&) {
    outcome = Outcome();
    outcome.status = Status::kMemoryShortage;
    outcome.file = base_name;
  }
  show(outcome);
  return outcome.status == Status::kRestored ? 0 : 1;
}

}  // namespace restore
