#!/usr/bin/env bash
# A full-screen program that redraws all of B800 in a loop (REDRAW.COM, about two seconds by
# the timer), in the machine at an 80x25 pseudo-terminal and in DOSBox (default settings,
# headless): redraws the program made, frames the machine sent to the terminal, and the bytes
# it sent per changed cell.
#   bench/machine/run_screen.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
machine=$build/tallyforge-machine
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/bench/machine/REDRAW.COM" "$work/"
export HOME=$work/home
mkdir -p "$HOME"

start=$(date +%s.%N)
TERM=xterm TALLYFORGE_DRIVES="C=$work" TALLYFORGE_MACHINE_STATS=1 \
  script -qfec "stty cols 80 rows 25; '$machine' '$work/REDRAW.COM'" /dev/null >"$work/terminal.out"
seconds=$(echo "$(date +%s.%N) - $start" | bc)
ours=$(tr -d '\r\n' <"$work/FRAMES.TXT")
stats=$(tr -d '\r' <"$work/terminal.out" | grep -a -o 'screen: .*')
frames=$(echo "$stats" | sed 's/screen: \([0-9]*\) frames.*/\1/')
per_cell=$(echo "$stats" | sed 's/.*, \([0-9.]*\) bytes a cell/\1/')

printf '| %-44s | %12s |\n' "measure" "figure"
printf '| %-44s | %12s |\n' "machine: redraws of all of B800 in 2 s" "$ours"
printf '| %-44s | %12.1f |\n' "machine: frames sent to the terminal a second" "$(echo "$frames / $seconds" | bc -l)"
printf '| %-44s | %12s |\n' "machine: bytes sent per changed cell" "$per_cell"
if command -v dosbox >/dev/null; then
  rm -f "$work/FRAMES.TXT"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -noconsole -c "mount c $work" -c "c:" \
    -c "REDRAW.COM" -c "exit" >/dev/null 2>&1
  printf '| %-44s | %12s |\n' "DOSBox: redraws of all of B800 in 2 s" "$(tr -d '\r\n' <"$work/FRAMES.TXT")"
fi
echo "machine: $stats"
