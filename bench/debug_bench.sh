#!/bin/sh
# The cost of the debugger while it lets a script run: a counting loop run
# under -debug after `run` at its command line (no stop target, so it never
# stops again) against the same loop without the debugger. The bound is
# 1.5 times the time without it.
#
#   bench/debug_bench.sh [VORN] [PASSES]
#
# VORN defaults to build/vorn, PASSES to 1000000.
. "$(dirname "$0")/lib/counting_loop.sh"

# Runs vorn with the given standard input and arguments, checks that it
# printed the pass count, prints its time in milliseconds.
timed() {
  keys=$1
  shift
  start=$(now_ns)
  out=$(printf "$keys" | TEMP="$work/temp/" "$vorn" "$@")
  end=$(now_ns)
  if [ "$out" != "$passes" ]; then
    echo "vorn $* printed '$out', expected $passes" >&2
    exit 1
  fi
  echo $(( (end - start) / 1000000 ))
}

mkdir "$work/temp"
plain_ms=$(timed '' "$work/loop.s")
debug_ms=$(timed ':run\n' -debug "$work/loop.s")
ratio=$(awk -v a="$debug_ms" -v b="$plain_ms" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
within=$(awk -v a="$debug_ms" -v b="$plain_ms" 'BEGIN { print (a <= 1.5 * b) ? "within" : "over" }')

echo "counting loop, $passes passes, under the debugger after run"
printf '%-14s %10s ms\n' "vorn" "$plain_ms"
printf '%-14s %10s ms   ratio %s (%s the bound of 1.50)\n' "vorn -debug" "$debug_ms" "$ratio" "$within"
[ "$within" = within ]
