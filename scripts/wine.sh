# Sourced by the scripts that run wine: this machine's facts (scripts/machine.env) as
# shell variables, and one probe.
#   WINE_DIR                  where Debian keeps wine's loaders and server, exported
#                             (the environment may name another)
#   WINE_QUIET                the assignments a wine run is given, separated by blanks
#   QEMU_I386_ENTRY           binfmt_misc's entry for qemu-i386
#   kernel_refuses_32bit PROG whether the kernel refuses to run the 32-bit x86
#                             program PROG itself ("Exec format error", status 126)
while IFS= read -r fact; do
  case $fact in
    [A-Z]*=*)
      key=${fact%%=*}
      [ "$key" = WINE_DIR ] && [ -n "${WINE_DIR:-}" ] && continue
      printf -v "$key" '%s' "${fact#*=}"
      ;;
  esac
done <"$(dirname "${BASH_SOURCE[0]}")/machine.env"
export WINE_DIR

kernel_refuses_32bit() {
  local status=0
  "$1" --version </dev/null >/dev/null 2>&1 || status=$?
  [ "$status" -eq 126 ]
}
