#!/usr/bin/env bash
# The DOS machine beside DOSBox on one CPU-bound DOS program (CPULOOP.COM, a sieve repeated),
# in one run: wall time of each (DOSBox with its default settings, headless), DOSBox's own
# start-up measured alone, and the machine's instructions a second.
#   bench/machine/run_cpu.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
program=$build/bench/machine/CPULOOP.COM
machine=$build/tallyforge-machine
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/"

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc; }

start=$(now)
TALLYFORGE_DRIVES="C=$work" TALLYFORGE_MACHINE_STATS=1 "$machine" "$work/CPULOOP.COM" \
  >"$work/ours.txt" 2>"$work/stats.txt"
ours=$(elapsed "$start" "$(now)")

if ! command -v dosbox >/dev/null; then
  echo "dosbox is not installed: the machine alone"
  cat "$work/stats.txt"
  exit 0
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# DOSBox keeps its settings in the home folder: give it one of its own.
export HOME=$work/home
mkdir -p "$HOME"
start=$(now)
dosbox -noconsole -c "mount c $work" -c "c:" -c "CPULOOP.COM > DOSBOX.TXT" -c "exit" \
  >/dev/null 2>&1
dosbox_time=$(elapsed "$start" "$(now)")
start=$(now)
dosbox -noconsole -c "exit" >/dev/null 2>&1
dosbox_start=$(elapsed "$start" "$(now)")

tr -d '\r' <"$work/ours.txt" >"$work/a"
tr -d '\r' <"$work/DOSBOX.TXT" >"$work/b"
cmp -s "$work/a" "$work/b" || { echo "the outputs differ" >&2; exit 1; }
printf '| %-28s | %10s |\n' "run" "seconds"
printf '| %-28s | %10.3f |\n' "the machine" "$ours" "DOSBox (default settings)" "$dosbox_time" \
  "DOSBox starting alone" "$dosbox_start"
printf 'machine / DOSBox: %.3f\n' "$(echo "$ours / $dosbox_time" | bc -l)"
sed 's/^/machine: /' "$work/stats.txt"
