#!/bin/sh
# The manual pages render without a warning from man, and lexgrog (what mandb indexes) finds
# each page's name and summary.
set -eu
status=0
for page in "$@"; do
  warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page: man warns:"; echo "$warnings"; status=1
  fi
  name=$(basename "$page" | sed 's/\.[0-9]$//')
  if ! lexgrog "$page" | grep -q "\"$name - "; then
    echo "$page: lexgrog finds no \"$name - ...\" line:"; lexgrog "$page" || true; status=1
  fi
done
exit $status
