#!/bin/sh
# Runs the libFuzzer targets side by side for a while, each over its own
# working copy of the seed corpus. The copies stay in the build directory,
# so that each run goes on from what the last one found; failing inputs go
# to <build>/fuzz-artifacts.
#
#   run_fuzzers.sh <fuzz build dir> <seconds per target>
set -u
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build/fuzz-artifacts"

# A presenter input is a whole run of frames: long ones only slow it down.
options_key_decoder="-dict=$here/key_decoder.dict"
options_presenter="-max_len=512"
options_telnet="-max_len=1024"

# The telnet layer's target is the board's, with its corpus beside it.
corpus_key_decoder="$here/corpus/key_decoder"
corpus_presenter="$here/corpus/presenter"
corpus_telnet="$here/../../board/fuzz/corpus"

pids=""
for target in key_decoder presenter telnet; do
  work="$build/fuzz-corpus/$target"
  mkdir -p "$work"
  eval "corpus=\$corpus_$target"
  cp "$corpus/"* "$work/"
  eval "options=\$options_$target"
  echo "fuzzing $target for $seconds s (log: $build/fuzz-$target.log)"
  # shellcheck disable=SC2086
  "$build/platform/bytestream/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=60 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" $options "$work" \
    >"$build/fuzz-$target.log" 2>&1 &
  pids="$pids $target:$!"
done

status=0
for entry in $pids; do
  target=${entry%%:*}
  if wait "${entry#*:}"; then
    echo "== $target: no failure"
    grep -E '^stat::(number_of_executed_units|peak_rss_mb|new_units_added)' "$build/fuzz-$target.log"
  else
    status=1
    echo "== $target: FAILED; input saved in $build/fuzz-artifacts/, end of the log:"
    tail -n 40 "$build/fuzz-$target.log"
  fi
done
exit $status
