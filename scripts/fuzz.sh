#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (-DQUENVOX_FUZZ=ON) for SECONDS each, seeded from the
# shipped files where they are; the inputs each target finds are kept in BUILD/corpus/TARGET, so
# a later run goes on from there. A crash, a sanitizer report or a failed check stops the run
# with the input that caused it left in BUILD/findings/.
# Usage: scripts/fuzz.sh BUILD SECONDS
set -euo pipefail
build=$(realpath "$1")
seconds=$2
cd "$(dirname "$0")/.."
src=$PWD

declare -A seeds=(
  [ini_fuzz]="$src/dist $src/server/ombrel"
  [station_list_fuzz]="$src/dist/data $src/server/ombrel"
  [station_list_gate_fuzz]="$src/dist/data $src/server/ombrel"
  [ad_list_fuzz]="$src/dist/data $src/server/ombrel"
  [title_fuzz]=""
  [version_fuzz]="$src/server/ombrel"
  [playlist_fuzz]=""
  [programme_guide_fuzz]=""
  [directory_fuzz]="$src/fuzz/directory"
)

mkdir -p "$build/findings"
for target in ini_fuzz station_list_fuzz station_list_gate_fuzz ad_list_fuzz title_fuzz \
    version_fuzz playlist_fuzz programme_guide_fuzz directory_fuzz; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  log=$build/findings/$target.log
  # A target's own dictionary (fuzz/<reader>.dict) where there is one.
  dict=fuzz/${target%_fuzz}.dict
  [ -f "$dict" ] || dict=fuzz/ini.dict
  echo "== $target: $seconds s"
  # shellcheck disable=SC2086 # the seed folders are a list
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -rss_limit_mb=2048 -dict="$dict" -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
      "$corpus" ${seeds[$target]} >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target failed; the input is in $build/findings/" >&2
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
  echo "corpus: $(find "$corpus" -type f | wc -l) inputs"
done
