# 64-bit Windows; the tests run under Debian's wine64.
set(MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_DIR}/wine64)
