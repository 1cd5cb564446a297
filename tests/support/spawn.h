// Starts a program with posix_spawn: no copy of the test's address space (a fork of a
// program built with the sanitizers costs milliseconds), safe from a test's threads.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

struct Spawn {
  std::vector<std::string> argv;
  std::vector<std::string> env;  // the whole environment
  std::string cwd;
  std::string err_file;    // standard error into this file; standard input and output /dev/null
  bool own_group = false;  // a process group of its own (in the caller's session)
};

// The process's id, or -1.
inline pid_t spawn(const Spawn& s) {
  std::vector<char*> argv, envp;
  for (const std::string& a : s.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : s.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, s.err_file.empty() ? "/dev/null" : s.err_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!s.cwd.empty()) posix_spawn_file_actions_addchdir_np(&files, s.cwd.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // glibc's posix_spawn sets the two signals it keeps for itself (32 and 33) to be
  // ignored in the child, and an ignored signal stays ignored through exec, unless
  // they are among those set to their default; sigfillset and sigaddset leave them out,
  // so they are put in by hand (bits 31 and 32 of the set). The program under test
  // starts as a shell starts it: every signal at its default.
  all.__val[0] |= (1UL << 31) | (1UL << 32);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (s.own_group) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawnattr_setflags(&attributes, flags);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

}  // namespace testing_support
