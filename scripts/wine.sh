# Sourced by the scripts that run wine (and read by cmake/mingw.cmake): the facts of
# this machine's wine, written once.
#   WINE_DIR                  where Debian keeps wine's loaders and server, off PATH
#                             (the environment may name another)
#   kernel_refuses_32bit PROG whether the kernel refuses to run the 32-bit x86
#                             program PROG itself ("Exec format error", status 126)
wine_dir=/usr/lib/wine
export WINE_DIR=${WINE_DIR:-$wine_dir}

kernel_refuses_32bit() {
  local status=0
  "$1" --version </dev/null >/dev/null 2>&1 || status=$?
  [ "$status" -eq 126 ]
}
