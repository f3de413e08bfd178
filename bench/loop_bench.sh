#!/bin/sh
# A counting loop that adds to a variable on every pass, run by vorn and by
# the same work in bash and dash, side by side with the time ratios.
#
#   bench/loop_bench.sh [VORN] [PASSES]
#
# VORN defaults to build/vorn, PASSES to 1000000.
. "$(dirname "$0")/lib/counting_loop.sh"

cat > "$work/loop.sh" <<EOF_SH
n=0
i=1
while [ "\$i" -le $passes ]; do
  n=\$((n + 1))
  i=\$((i + 1))
done
echo "\$n"
EOF_SH

# Runs a command, checks that it printed the pass count, prints its time.
timed() {
  name=$1
  shift
  start=$(now_ns)
  out=$("$@")
  end=$(now_ns)
  if [ "$out" != "$passes" ]; then
    echo "$name printed '$out', expected $passes" >&2
    exit 1
  fi
  echo $(( (end - start) / 1000000 ))
}

mkdir "$work/temp"
vorn_ms=$(TEMP="$work/temp/" timed vorn "$vorn" "$work/loop.s")
bash_ms=$(timed bash bash "$work/loop.sh")
if command -v dash >/dev/null 2>&1; then
  dash_ms=$(timed dash dash "$work/loop.sh")
else
  dash_ms=
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

echo "counting loop, $passes passes adding to a variable"
printf '%-6s %10s ms\n' vorn "$vorn_ms"
printf '%-6s %10s ms   vorn/bash %s\n' bash "$bash_ms" "$(ratio "$vorn_ms" "$bash_ms")"
if [ -n "$dash_ms" ]; then
  printf '%-6s %10s ms   vorn/dash %s\n' dash "$dash_ms" "$(ratio "$vorn_ms" "$dash_ms")"
else
  echo "dash    not installed"
fi
