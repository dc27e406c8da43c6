#!/usr/bin/env bash
# Cold start of Ulvin, Tavisk and Pelundra as processes: from the exec to the
# end of the first paint of their window, and the resident memory then,
# against a minimal Qt window with one menu bar measured in the same run (the
# floor). On an X server of its own (Xvfb) where there is one, on Qt's
# offscreen platform otherwise. Runs are interleaved; medians are shown. The
# files are in the page cache (each program runs once before the timing).
#   bench/startup.sh [BUILD_DIR] [RUNS]        (./quelvo bench runs it)
set -euo pipefail
BIN=${1:-build-release}/bin
RUNS=${2:-21}
PROGRAMS=(minimal_window ulvin tavisk pelundra)
for f in startup_launch libstartup_probe.so "${PROGRAMS[@]}"; do
  [ -e "$BIN/$f" ] || { echo "startup.sh: no $BIN/$f (./quelvo bench builds it)" >&2; exit 1; }
done

platform=offscreen
if command -v Xvfb >/dev/null; then
  for n in $(seq 91 140); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
  export DISPLAY=":$n"
  platform=xcb
fi
export QT_QPA_PLATFORM=$platform
[ -n "${XDG_RUNTIME_DIR:-}" ] || { XDG_RUNTIME_DIR=$(mktemp -d); export XDG_RUNTIME_DIR; }

declare -A ms rss
launch() { "$BIN/startup_launch" "$BIN/libstartup_probe.so" "$BIN/$1"; }
for p in "${PROGRAMS[@]}"; do launch "$p" >/dev/null; done  # warm the page cache
for _ in $(seq "$RUNS"); do
  for p in "${PROGRAMS[@]}"; do
    read -r t k < <(launch "$p")
    ms[$p]+="$t "
    rss[$p]+="$k "
  done
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

floor_ms=$(median <<<"${ms[minimal_window]}")
floor_kb=$(median <<<"${rss[minimal_window]}")
echo "Cold start to the first shown window ($platform, median of $RUNS runs)"
echo "| program | time | / floor | resident | - floor |"
echo "|---|---|---|---|---|"
for p in "${PROGRAMS[@]}"; do
  t=$(median <<<"${ms[$p]}") k=$(median <<<"${rss[$p]}")
  awk -v p="$p" -v t="$t" -v k="$k" -v ft="$floor_ms" -v fk="$floor_kb" 'BEGIN {
    printf "| %s | %.1f ms | %.2f | %.1f MB | %+.1f MB |\n", p, t, t / ft, k / 1024, (k - fk) / 1024 }'
done
echo "Goal: within 1.15 times the floor's time and 8 MB of its resident memory."
