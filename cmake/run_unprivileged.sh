#!/bin/sh
# run_unprivileged.sh PROGRAM [ARGS...]: runs a test program as an unprivileged
# user (QUELVO_TEST_USER, default nobody) in a folder that user owns, so that
# the tests of refused permissions, which skip for the superuser, run for
# real. Fails when the program fails or still skips a test. Exits 77 (CTest's
# skip) with the reason where it cannot run so: not started as the superuser
# (the ordinary run was already unprivileged), no such user, or no setpriv.
set -u
program=$1
shift
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: the ordinary run was already unprivileged (user $(id -un))"
  exit 77
fi
user=${QUELVO_TEST_USER:-nobody}
if ! id -u "$user" >/dev/null 2>&1; then
  echo "skipped: there is no user '$user' to run the refused-permission tests as"
  exit 77
fi
if ! command -v setpriv >/dev/null 2>&1; then
  echo "skipped: setpriv (util-linux) is not installed"
  exit 77
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/quelvo-unprivileged.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
# A copy the user can reach, whatever the permissions of the build folder.
cp "$program" "$dir/" || exit 1
mkdir "$dir/home" "$dir/tmp"
# The leak checker's suppressions, where given, must be readable there too.
case "${LSAN_OPTIONS:-}" in
  *suppressions=*)
    supp=$(echo "$LSAN_OPTIONS" | sed 's/.*suppressions=\([^:]*\).*/\1/')
    cp "$supp" "$dir/lsan.supp" && LSAN_OPTIONS=$(echo "$LSAN_OPTIONS" | sed "s|suppressions=[^:]*|suppressions=$dir/lsan.supp|")
    export LSAN_OPTIONS
    ;;
esac
chown -R "$user" "$dir" || exit 1
log="$dir/log"
(cd "$dir" && HOME="$dir/home" TMPDIR="$dir/tmp" XDG_RUNTIME_DIR= \
  setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups \
  "$dir/$(basename "$program")" "$@") >"$log" 2>&1
status=$?
cat "$log"
if [ $status -ne 0 ]; then
  echo "FAILED as $user (exit $status)"
  exit 1
fi
if grep -q '^\[  SKIPPED \]' "$log"; then
  echo "FAILED: tests still skipped when run as $user"
  exit 1
fi
echo "passed as $user"
