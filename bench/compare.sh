#!/usr/bin/env bash
# Our kernels beside OpenCV doing the same jobs (bench/peer_bench.cpp), at full
# scene size, in one run: each pair is measured in turn, ROUNDS times, and the
# medians of all repetitions' CPU times are set side by side. Both run on one
# thread. Prints a Markdown table. With the build folder of an earlier version
# of the suite (its benchmarks built), its figures are shown too, measured in
# the same rounds.
#   bench/compare.sh [BUILD_DIR] [ROUNDS] [EARLIER_BUILD_DIR]   (./quelvo bench runs it)
set -euo pipefail
BIN=${1:-build-release}/bin
ROUNDS=${2:-3}
EARLIER=${3:+$3/bin}
[ -x "$BIN/peer_bench" ] || { echo "compare.sh: no $BIN/peer_bench (./quelvo bench builds it)" >&2; exit 1; }

# work | our benchmark (executable:name) | OpenCV's (in peer_bench)
JOBS=(
  "band histogram|scene_bench:BM_BuildBandHistogram|BM_Peer_BandHistogram"
  "whole-scene scatter diagram|twoband_bench:BM_DrawScatterWholeScene|BM_Peer_ScatterDiagram"
  "category-map painting|twoband_bench:BM_PaintCategoryMap|BM_Peer_CategoryMap"
  "colour composite|twoband_bench:BM_PaintComposite|BM_Peer_Composite"
  "grey-scale view|singleband_bench:BM_View/GrayScale|BM_Peer_TableView"
  "pseudo-colour view (classic)|singleband_bench:BM_View/PseudoColor|BM_Peer_TableView"
  "Laplacian view|singleband_bench:BM_View/Laplacian|BM_Peer_FilterView/Laplacian"
  "sharpening view|singleband_bench:BM_View/Sharpen|BM_Peer_FilterView/Sharpen"
  "Sobel view|singleband_bench:BM_View/Sobel|BM_Peer_FilterView/Sobel"
  "running-mean view|singleband_bench:BM_View/RunningMean|BM_Peer_RunningMeanView"
  "training statistics, whole scene|mlclass_bench:BM_ComputeCategoryStatistics_WholeScene|BM_Peer_TrainingStatistics"
  "discriminant map, six categories|mlclass_bench:BM_ComputeDiscriminantMap_SixCategories|BM_Peer_DiscriminantMap"
)

# CPU time of each repetition of one benchmark, in microseconds.
times() {  # times [BIN] EXECUTABLE NAME
  local bin=$BIN
  [ $# -eq 3 ] && { bin=$1; shift; }
  "$bin/$1" --benchmark_filter="^$2\$" --benchmark_repetitions=5 --benchmark_min_time=0.1 \
    --benchmark_format=csv 2>/dev/null |
    awk -F, -v want="$2" '{ name = $1; gsub(/"/, "", name) }
      name == want { u = $5; t = $4; if (u == "ns") t /= 1000; else if (u == "ms") t *= 1000; else if (u == "s") t *= 1e6; print t }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
show() { awk -v t="$1" 'BEGIN { if (t >= 1000) printf "%.2f ms", t / 1000; else printf "%.0f us", t }'; }

if [ -n "$EARLIER" ]; then
  echo "| work | earlier | ours | OpenCV | ratio |"
  echo "|---|---|---|---|---|"
else
  echo "| work | ours | OpenCV | ratio |"
  echo "|---|---|---|---|"
fi
for job in "${JOBS[@]}"; do
  IFS='|' read -r work ours peer <<<"$job"
  ours_file=$(mktemp) peer_file=$(mktemp) earlier_file=$(mktemp)
  for _ in $(seq "$ROUNDS"); do
    [ -n "$EARLIER" ] && times "$EARLIER" "${ours%%:*}" "${ours#*:}" >>"$earlier_file"
    times "${ours%%:*}" "${ours#*:}" >>"$ours_file"
    times peer_bench "$peer" >>"$peer_file"
  done
  o=$(median <"$ours_file") p=$(median <"$peer_file")
  earlier=""
  [ -n "$EARLIER" ] && earlier="$(show "$(median <"$earlier_file")") | "
  rm -f "$ours_file" "$peer_file" "$earlier_file"
  echo "| $work | $earlier$(show "$o") | $(show "$p") | $(awk -v o="$o" -v p="$p" 'BEGIN { r = o / p; printf(r < 0.1 ? "%.3f" : "%.2f", r) }') |"
done
