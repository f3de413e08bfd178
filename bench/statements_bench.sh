#!/bin/sh
# Ten million statements in flat memory: nested loops, a call on every
# inner pass, and views made, filled, renumbered and deleted all along.
# Samples the resident size of the engine every half second and prints the
# time, the statements per second and the resident size after the first
# tenth of the run, at its peak and at its end (all in KiB).
#
#   bench/statements_bench.sh [VORN] [OUTER]
#
# VORN defaults to build/vorn; OUTER (default 100000) outer passes of 100
# inner passes, each inner pass 10 statements plus one per outer pass.
set -eu

vorn=${1:-build/vorn}
outer=${2:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# Per inner pass: for, call, the callpoint's set, set, unset and return,
# set, set, if (false, skipped to endif), endloop: 10 statements.
# Per outer pass: for, loop, the inner loop's last for, renumber, unset,
# endloop: 6 statements.
cat > "$work/churn.s" <<EOF_VORN
set \$total = 0
loop
  for \$o = 1 to $outer
  loop
    for \$i = 1 to 100
    call work \$i
    set \$v:\$i:a = \$i
    set \$v:\$i:b = x\$i
    if \$i eq 0
    endif
  endloop
  renumber \$v
  unset \$v
endloop
echo \$total
return
callpoint: work
set \$total + 1
set \$t:x = \$arg:1
unset \$t
return
EOF_VORN
statements=$((outer * 100 * 10 + outer * 6 + 2))

mkdir "$work/temp"
start=$(date +%s%N)
TEMP="$work/temp/" "$vorn" "$work/churn.s" > "$work/out" &
pid=$!
: > "$work/rss"
while kill -0 $pid 2>/dev/null; do
  sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' /proc/$pid/status 2>/dev/null >> "$work/rss" || true
  sleep 0.5
done
wait $pid
end=$(date +%s%N)
if [ "$(cat "$work/out")" != "$((outer * 100))" ]; then
  echo "vorn printed '$(cat "$work/out")', expected $((outer * 100))" >&2
  exit 1
fi
ms=$(( (end - start) / 1000000 ))
awk -v ms="$ms" -v n="$statements" '
  { rss[NR] = $1; if ($1 > peak) peak = $1 }
  END {
    early = rss[int(NR / 10) + 1]; last = rss[NR]
    printf "statements %d in %.1f s (%.2f million/s); RSS KiB: early %d, peak %d, end %d (%d samples)\n",
           n, ms / 1000, n / ms / 1000, early, peak, last, NR
  }' "$work/rss"
