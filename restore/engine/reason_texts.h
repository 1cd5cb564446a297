// Why a restore failed, in the user's language: the command says it after the design's
// lines ("knitbox: photo.tif: its group is not one of yours: only root may keep it"),
// as cat says why it failed; the window keeps the design's boxes. The restore's own
// findings in its own words, the system's errors in the system's, both where a
// finding has an error of the system beside it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "files/result.h"
#include "text/locale.h"

namespace restore {

using platform::Language;

// The reason, or "" where there is none to tell: the restore's own words in the
// language, passed through own (which gets code page 932: the command puts them in the
// user's characters), and the system's in the same language, as the system gives them.
std::string reason_text(const platform::Result& cause, Language language,
                        const std::function<std::string(std::string_view)>& own = {});

}  // namespace restore
