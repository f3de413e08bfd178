#!/bin/sh
# The same counting loop twice: once with its body inside the first 4 KiB of
# the file and once with the body across the 4096-byte boundary, where a
# stream read through a 4 KiB buffer has to go back to the file on every
# pass. Prints both times and their ratio.
#
#   bench/buffer_boundary.sh [VORN] [PASSES]
set -eu

vorn=${1:-build/vorn}
passes=${2:-300000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# A script whose loop body starts `offset` bytes into the file: comment
# lines in front of it fill the space.
write_script() {
  file=$1
  offset=$2
  : > "$file"
  while [ "$(wc -c < "$file")" -lt $((offset - 80)) ]; do
    echo "# ........................................................................" >> "$file"
  done
  pad=$((offset - $(wc -c < "$file") - 5))
  printf '#%*s\n' "$pad" '' >> "$file"
  cat >> "$file" <<EOF_VORN
loop
  for \$i = 1 to $passes
  set \$n + 1
  set \$m + 2
endloop
echo \$n \$m
EOF_VORN
}

write_script "$work/inside.s" 1000
write_script "$work/across.s" 4070
offset=$(grep -b -m1 '^loop' "$work/across.s" | cut -d: -f1)
end=$(grep -b -m1 '^endloop' "$work/across.s" | cut -d: -f1)
echo "body of across.s from byte $offset to $end (the boundary is 4096)"

now_ns() { date +%s%N; }
timed() {
  start=$(now_ns)
  out=$(TEMP="$work/" "$vorn" "$1")
  end=$(now_ns)
  [ "$out" = "$passes $((passes * 2))" ] || { echo "$1 printed '$out'" >&2; exit 1; }
  echo $(( (end - start) / 1000000 ))
}

inside=$(timed "$work/inside.s")
across=$(timed "$work/across.s")
echo "loop of $passes passes, body inside the first 4 KiB: $inside ms"
echo "the same loop, body across the 4 KiB boundary:      $across ms"
awk -v a="$across" -v b="$inside" 'BEGIN { printf "across / inside: %.2f\n", a / b }'
