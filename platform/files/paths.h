// Paths by this system's rules: the folder and the name of a path, the new file's name
// beside NAME, and paths made absolute as a file dialog names them.
#pragma once

#include <string>

namespace platform {

// The folder part of a path, with its closing separator: what a file name beside the
// path's last component is appended to; empty for a bare name. On Windows both
// separators and a drive's colon count, and a double-byte character's second byte is
// never taken for a separator.
std::string folder_of(const std::string& path, bool windows_names);

// The path's last component, by this system's rule for names: what follows folder_of.
std::string file_name_of(const std::string& path);

// A new name for the new file of output_path, in its folder, each call another.
std::string temporary_beside(const std::string& output_path, bool windows_names);

// The path made absolute against the working folder, as a file dialog would name the
// same file; unchanged when it already is, or when the working folder is unknown.
std::string absolute_path(const std::string& path);

// The working folder, or an empty string when the system cannot tell it.
std::string working_folder();

}  // namespace platform
