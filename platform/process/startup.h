// What a program of ours sets up before anything else runs.
#pragma once

namespace platform {

// Makes sure standard input, output and error are open, on the null device where they
// were not, so that no file the program opens later can take a standard stream's
// place and receive its text. Call first thing in main. Tells whether standard output
// was closed: a program whose results go there may then have to fail.
struct StandardStreams {
  bool output_was_closed = false;
};
StandardStreams guard_standard_streams();

// For a program that writes the user's files: a write that the system refuses (a
// closed pipe on standard output, a file larger than the user's size limit) fails
// like any other write, and is reported, instead of ending the process halfway.
void report_write_failures();

// Raises the limit on open files as far as the system allows this user, for a program
// that holds many files open at once.
void allow_many_open_files();

}  // namespace platform
