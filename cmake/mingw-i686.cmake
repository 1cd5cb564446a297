# 32-bit Windows, the deliverables. Built, not run: this machine cannot run 32-bit
# programs.
set(MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
