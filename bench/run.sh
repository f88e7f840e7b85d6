#!/usr/bin/env bash
# Runs every benchmark: the C++ ones that were built ($BUILD_DIR/bench/*_bench), then the
# comparison with other players (compare_players.py) on the runnable tree $BUILD_DIR/dist.
# Figures are printed and kept in $BUILD_DIR/bench-results/. Further arguments go to
# compare_players.py (e.g. --rounds 5 --skip cpu,video, or --baseline DIR to run another build
# beside this one).
#
#   bench/run.sh [BUILD_DIR] [compare_players.py options...]
set -uo pipefail
build=${1:-build}
shift || true
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
results=$build/bench-results
mkdir -p "$results"
# Debian's interpreter, which has python3-xlib (a pyenv shim would not).
python=/usr/bin/python3
[[ -x $python ]] || python=$(command -v python3)

failed=()
for name in config_bench station_list_bench station_list_gate_bench station_window_bench \
  engine_start_bench reconnect_bench status_tick_bench ad_rotator_bench network_wait_bench \
  playlist_bench own_stations_bench playlist_import_bench programme_guide_bench \
  directory_bench recording_cpu_bench; do
  exe=$build/bench/$name
  [[ -x $exe ]] || continue
  echo "== $name"
  # The Qt benchmarks need no display, but repaints are only real on one: the status ticks run
  # under a private Xvfb when there is one. Google Benchmark's colours would litter the text.
  run=(env QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen})
  if [[ $name == status_tick_bench ]] && command -v xvfb-run >/dev/null &&
    command -v xauth >/dev/null; then
    run=(xvfb-run -a -s "-nolisten tcp -screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb)
  fi
  if BENCHMARK_COLOR=${BENCHMARK_COLOR:-false} "${run[@]}" "$exe" 2>&1 |
    tee "$results/$name.txt"; then
    :
  else
    failed+=("$name")
  fi
done

echo "== compare_players"
if ! "$python" "$here/compare_players.py" --dist "$build/dist" \
    --json "$results/compare_players.json" "$@" \
    2> >(tee "$results/compare_players.log" >&2) | tee "$results/compare_players.txt"; then
  failed+=(compare_players)
fi

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "bench: failed: ${failed[*]}" >&2
  exit 1
fi
echo "bench: results in $results/"
