# Sourced by the benchmarks of the counting loop: takes VORN and PASSES
# from the arguments (defaults build/vorn and 1000000), makes a work folder
# that goes at the end, writes the loop into $work/loop.s and defines
# now_ns.
set -eu

vorn=${1:-build/vorn}
passes=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

cat > "$work/loop.s" <<EOF_VORN
set \$n = 0
loop
  for \$i = 1 to $passes
  set \$n + 1
endloop
echo \$n
EOF_VORN

now_ns() { date +%s%N; }
