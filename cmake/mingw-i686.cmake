# 32-bit Windows, the deliverables; the tests run under Debian's 32-bit wine (through
# qemu-i386 where the kernel refuses 32-bit programs: scripts/deps.sh registers it).
set(MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_DIR}/wine)
# Doubles in SSE2 registers, as on x86-64: the x87 unit keeps 80 bits between steps
# and returns them unrounded, which put roundx's results a bit off the other builds'.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
