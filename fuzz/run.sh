#!/bin/sh
# Runs the fuzz targets side by side and reports their figures.
#   fuzz/run.sh BUILD_DIR [SECONDS] [TARGET ...]
# SECONDS per target (default 20); targets default to all. The corpora grow
# in $FUZZ_WORK (default BUILD_DIR/fuzz-work), seeded from the tests; a
# finding is written to $FUZZ_WORK/findings/TARGET/ and makes the run fail.
# Run as root, the targets run as the user nobody: a fuzzed script may
# write any file its user can. The logs go through a pipe, as the harness
# limits the size of the files a target writes.
set -eu
build=$1
seconds=${2:-20}
[ $# -ge 2 ] && shift 2 || shift $#
targets=${*:-tokenizer eval pattern echo_format pairs screen_image script}
here=$(cd "$(dirname "$0")" && pwd)
work=${FUZZ_WORK:-$build/fuzz-work}
mkdir -p "$work"
work=$(cd "$work" && pwd)
python3 "$here/seed_corpora.py" "$here/../tests" "$work/corpus" >/dev/null

# The targets' scratch folders, and what a fuzzed script writes beside
# them, go into a folder of this run (in memory when possible).
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
TMPDIR=$(mktemp -d "$base/vorn-fuzz-run-XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT INT TERM
chmod 1777 "$TMPDIR"

as_user=""
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$work"
  as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups --"
fi

max_len() {
  case $1 in
    eval) echo 1100 ;;
    script|tokenizer) echo 4096 ;;
    *) echo 2048 ;;
  esac
}

for t in $targets; do
  mkdir -p "$work/findings/$t"
  [ -n "$as_user" ] && chown nobody:nogroup "$work/findings/$t"
  dict=""
  case $t in script|tokenizer) dict="-dict=$here/vorn.dict" ;; esac
  # shellcheck disable=SC2086
  $as_user "$build/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len="$(max_len "$t")" $dict -print_final_stats=1 \
    -artifact_prefix="$work/findings/$t/" "$work/corpus/$t" 2>&1 | cat >"$work/$t.log" &
done
status=0
wait || status=1
for t in $targets; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log" | tail -1)
  secs=$(sed -n 's/^stat::\(average_exec_per_sec\): *//p' "$work/$t.log" | tail -1)
  found=$(find "$work/findings/$t" -type f | wc -l)
  printf '%-12s %12s runs %8s exec/s  %s finding(s)\n' "$t" "${runs:-?}" "${secs:-?}" "$found"
  [ "$found" -eq 0 ] && [ -n "$runs" ] || status=1
done
exit $status
