// Which installed face draws a Japanese window's text, asked of fontconfig.
#pragma once

#include <string>

namespace vcl {

// The family, as fontconfig names it, of the installed face that best stands in for
// the designer's (a UTF-8 family name; empty: any sans-serif), among those that cover
// Japanese: the designer's own face where installed, else the desktop's preferred
// Japanese sans-serif. Empty when no installed face covers Japanese.
//
// Families are matched by what fontconfig knows of them, not by a list of names:
// Japanese faces are often known only by their Japanese names.
std::string JapaneseFace(const std::string& designer_face);

}  // namespace vcl
