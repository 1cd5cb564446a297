// What ReplaceFile keeps of a replaced NAME on Windows comes through, and is compared:
// its attributes and its access list.
#include <gtest/gtest.h>
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/restore_run.h"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

// Gives the DACL as SDDL text so that two lists can be compared as plain strings. A failed call
// yields a fixed word and does not stop the test.
std::string access_list(const std::string& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // Only the whole descriptor is asked for. The call allocates it, so it is released with
  // LocalFree below.
  if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return "unreadable";
  char* words = nullptr;
  std::string text = "unsayable";
  if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1,
                                                           DACL_SECURITY_INFORMATION, &words, nullptr)) {
    // The text is copied first, because words is a separate allocation that the next line frees.
    text = words;
    LocalFree(words);
  }
  LocalFree(descriptor);
  return text;
}

TEST(RestoreKeptOnWindows, AttributesAndAccessListComeThrough) {
  TempDir dir;
  const std::string base = dir / "data";
  write_file(base, "old");
  write_file(base + ".01", "new bytes");
  constexpr DWORD kMarks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  ASSERT_TRUE(SetFileAttributesA(base.c_str(), kMarks));
  // Those the file system keeps (wine keeps only some).
  const DWORD marks = GetFileAttributesA(base.c_str()) & kMarks;
  // Without the hidden bit set beforehand, the later comparison could not show that it was kept.
  ASSERT_NE(marks & FILE_ATTRIBUTE_HIDDEN, 0u);
  // An access list of its own: everyone may read, its owner may do anything.
  PSECURITY_DESCRIPTOR wanted = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;FR;;;WD)(A;;FA;;;OW)", SDDL_REVISION_1,
                                                                   &wanted, nullptr));
  BOOL present = FALSE, defaulted = FALSE;
  PACL list = nullptr;
  // list points into wanted, so wanted must stay allocated until the list has been applied to the
  // file.
  ASSERT_TRUE(GetSecurityDescriptorDacl(wanted, &present, &list, &defaulted));
  // The name parameter is not const, hence the writable temporary copy, which lives until the call
  // returns. A refusal is only remembered, and skips the access list check below.
  const bool listed = SetNamedSecurityInfoA(&std::string(base)[0], SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                            nullptr, nullptr, list, nullptr) == ERROR_SUCCESS;
  LocalFree(wanted);
  const std::string before = access_list(base);
  EXPECT_EQ(testing_support::run_restore(base).messages_and_result(),
            (std::vector<std::string>{"FILE RESTORED\nSIZE =9 BYTES", "result 0"}));
  EXPECT_EQ(testing_support::read_file(base), "new bytes");
  // The mask leaves out other bits, such as archive, which writing a file may set.
  EXPECT_EQ(GetFileAttributesA(base.c_str()) & kMarks, marks);
  if (listed) {
    EXPECT_EQ(access_list(base), before);
  }
  EXPECT_EQ(testing_support::folder_names(dir.path()), (std::vector<std::string>{"data", "data.01"}));
}

}  // namespace
