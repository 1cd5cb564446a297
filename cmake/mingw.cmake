# Windows with Debian's mingw-w64 toolchains (the posix-thread flavour); included by
# the toolchain file of each architecture after it sets MINGW_ARCH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MINGW_ARCH})
set(CMAKE_C_COMPILER ${MINGW_ARCH}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_ARCH}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_ARCH}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_ARCH}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The folder of wine's loaders and server, which Debian keeps off PATH; the WINE_DIR
# environment variable names another.
include(${CMAKE_CURRENT_LIST_DIR}/machine.cmake)
if(DEFINED ENV{WINE_DIR})
  set(WINE_DIR $ENV{WINE_DIR})
else()
  set(WINE_DIR ${MACHINE_WINE_DIR})
endif()
