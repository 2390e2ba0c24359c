#!/usr/bin/env bash
# Packs and unpacks the shared benchmark corpus with our PKPAK/PKUNPAK and with Debian's arc, in
# the same run, and prints wall times and archive sizes with their ratios (ours / arc).
#   bench/arc/run_bench.sh [BUILD_DIR] [MEGABYTES]
# With ONE_CPU=1 both archivers are pinned to one processor (taskset), which compares the code
# rather than our use of several processors.
# ARC has no folders, so the corpus is flattened into one folder first (its names are unique).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
megabytes=${2:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/../corpus/make_corpus.py" "$work/corpus" --megabytes "$megabytes" >/dev/null
mkdir "$work/flat" "$work/ours" "$work/theirs"
find "$work/corpus" -type f -exec mv {} "$work/flat/" \;
files=$(ls "$work/flat" | wc -l)
bytes=$(du -sb "$work/flat" | cut -f1)

export TALLYFORGE_DRIVES="C=$work"
pin=()
[ "${ONE_CPU:-0}" = 1 ] && pin=(taskset -c 0)
seconds() { local start end; start=$(date +%s.%N); "${pin[@]}" "$@" >/dev/null 2>&1; end=$(date +%s.%N); printf '%.3f\n' "$(echo "$end - $start" | bc)"; }
best() {  # best of three runs of a command (after a fresh start each time: $1 is the reset step)
  local reset=$1; shift; local t b=""
  for _ in 1 2 3; do eval "$reset"; t=$(seconds "$@"); if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" = 1 ]; then b=$t; fi; done
  echo "$b"
}

cd "$work/flat"
ours_pack=$(best 'rm -f "$work/OURS.ARC"' "$build/dos/PKPAK.EXE" -a 'C:\OURS.ARC' '*.*')
theirs_pack=$(best 'rm -f "$work/theirs.arc"' arc a "$work/theirs.arc" $(ls))
cd "$work/ours"
ours_unpack=$(best 'rm -f "$work/ours/"*' "$build/dos/PKUNPAK.EXE" -o 'C:\OURS.ARC')
cd "$work/theirs"
theirs_unpack=$(best 'rm -f "$work/theirs/"*' arc x "$work/theirs.arc")
ours_size=$(stat -c %s "$work/OURS.ARC")
theirs_size=$(stat -c %s "$work/theirs.arc")
nomarch -t "$work/OURS.ARC" >/dev/null && check="nomarch -t passed" || check="nomarch -t FAILED"

ratio() { printf '%.2f' "$(echo "scale=4; $1 / $2" | bc)"; }
cat <<REPORT
Corpus: $files files, $bytes bytes (bench/corpus/make_corpus.py --megabytes $megabytes, flattened)${pin:+, one processor}
| | PKPAK/PKUNPAK | arc 5.21 | ours / arc |
|---|---|---|---|
| pack, seconds (best of 3) | $ours_pack | $theirs_pack | $(ratio "$ours_pack" "$theirs_pack") |
| unpack, seconds (best of 3) | $ours_unpack | $theirs_unpack | $(ratio "$ours_unpack" "$theirs_unpack") |
| archive size, bytes | $ours_size | $theirs_size | $(ratio "$ours_size" "$theirs_size") |
Our archive: $check.
REPORT
