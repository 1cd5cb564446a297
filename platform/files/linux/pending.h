// The named new files of restores under way. Where the file system cannot make a file
// without a name (vfat, exfat, some network file systems), the new file has one from
// the start; it is removed by the one cleanup every way out of the program reaches:
// every failure, exit() from anywhere (a window toolkit that lost its display calls
// it), and every signal that ends the process (through the program's one registry of
// them). Only the hardest kill can leave it.
#pragma once

#include <signal.h>

#include <string>

namespace platform::detail {

// Every signal held off while it lives, the C library's own numbers too (and those for
// good), so that none comes between a new file getting its name and the name being
// recorded.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// One named new file, recorded for the cleanup until it is forgotten (gone, or in
// place under NAME).
class PendingName {
 public:
  PendingName() = default;
  ~PendingName() { forget(); }
  PendingName(const PendingName&) = delete;
  PendingName& operator=(const PendingName&) = delete;

  // Call with signals held. folder is held open until the name is forgotten.
  void record(int folder, const std::string& name);
  void forget();

 private:
  int slot_ = -1;
};

// Makes a new name in the folder: true once make(name) took a free one. Another
// restore's file of the same form is never touched.
template <typename Make>
bool with_new_name(std::string& name, Make make);

}  // namespace platform::detail

#include <cerrno>

#include "files/paths.h"

template <typename Make>
bool platform::detail::with_new_name(std::string& name, Make make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = temporary_beside("", false);
    if (make(name)) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}
