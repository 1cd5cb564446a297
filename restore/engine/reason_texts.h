// Why a restore failed, in the user's language: the command says it after the design's
// lines ("knitbox: photo.tif: its group is not one of yours: only root may keep it"),
// as cat says why it failed; the window keeps the design's boxes. The restore's own
// findings in its own words, the system's errors in the system's, both where a
// finding has an error of the system beside it.
#pragma once

#include <string>

#include "files/result.h"

namespace restore {

enum class Language { kEnglish, kJapanese };

// The reason, or "" where there is none to tell. Japanese texts are code page 932.
std::string reason_text(const platform::Result& cause, Language language);

}  // namespace restore
