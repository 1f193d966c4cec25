#!/usr/bin/env bash
# The two README commands:
#   bash kvq.sh run [--keep DIR]
#                      install what building the sample needs, build it, install it silently
#                      into a new machine root; --keep DIR makes DIR that root and keeps it
#   bash kvq.sh test [--huge-pages]
#                      install what the tests need, build both presets, run every test (and the
#                      bench's short form, which judges no figure) and each fuzz target;
#                      --huge-pages turns transparent huge pages on for the run (root only)
# The others:
#   bash kvq.sh bench [kvqbench options]   build, then the package manager against its anchors
#   bash kvq.sh fuzz SECONDS [TARGET...]   build the fuzz preset, run each fuzz target (all by default) that long
#   bash kvq.sh shots [DIR]                pictures of the wizards' pages (default docs/shots)
set -euo pipefail
caller_dir=$PWD
cd "$(dirname "$0")"
top=$(pwd)

# What building and running the sample needs.
packages=(cmake make g++ qt6-base-dev zlib1g-dev)
# What the tests need besides: GoogleTest, the locale layer's locales and
# time zones, clang and its runtime for the fuzz programs, and for the tests
# of the real setup window a display server, typed keys and clicks, the
# close box's message and the fonts of every language.
test_packages=(pkg-config libgtest-dev libgmock-dev locales tzdata clang libclang-rt-14-dev
  xvfb xdotool libxcb1-dev fonts-noto-cjk)

# Wanted, not needed: the build runs without them (ccache: the compiler cache;
# lld: a linker that links a test program in less than half the time).
optional_packages=(ccache lld)

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

apt_install() {
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" </dev/null
}

# install_missing PACKAGE...: those missing, with the optional ones.
install_missing() {
  local missing=() optional=()
  mapfile -t missing < <(missing_of "$@")
  mapfile -t optional < <(missing_of "${optional_packages[@]}")
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]} ${optional[*]}"
    apt_install "${missing[@]}" "${optional[@]}"
  elif [ ${#optional[@]} -gt 0 ]; then
    echo "Installing: ${optional[*]}"
    apt_install "${optional[@]}" || echo "(${optional[*]} could not be installed; building without)"
  fi
}

jobs=$(nproc 2>/dev/null || echo 2)

# Transparent huge pages for the test command's builds and tests, when its
# caller asks (--huge-pages) and the host lets us set them (root, a writable
# sysfs), and back to what they were at its end, also when it is stopped by
# a signal. The setting is the whole host's. On the virtual machines this
# project is built on a page fault costs 20-40 us, ten times a bare
# machine's, and more when several cores fault at once; a compile of a test
# file takes 40000 of them (its 180 MB), with huge pages 5600: a build on two
# cores took a third less time.
thp_file=/sys/kernel/mm/transparent_hugepage/enabled
thp_before=""
thp_restore() {
  if [ -n "$thp_before" ]; then
    echo "$thp_before" >"$thp_file" 2>/dev/null || true
    echo "== transparent huge pages: $thp_before again"
    thp_before=""
  fi
}
thp_always() {
  local now
  now=$(sed -n 's/.*\[\(.*\)\].*/\1/p' "$thp_file" 2>/dev/null) || now=""
  if [ -z "$now" ]; then
    echo "== transparent huge pages: not on this host, left alone"
  elif [ "$now" = always ]; then
    echo "== transparent huge pages: always already"
  elif echo always 2>/dev/null >"$thp_file"; then
    thp_before=$now
    trap thp_restore EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    echo "== transparent huge pages: always for this run (were: $now)"
  else
    echo "== transparent huge pages: cannot be set here (not root?), left at $now"
  fi
}

# Each step's time, printed at the end of the test command.
phase_times=""
timed() {
  local start=$SECONDS
  "$@"
  phase_times+=" ${1##*/} ${2:-} $((SECONDS - start))s;"
}

# The compiler cache's statistics count from the start of a test command.
cache_zero() { if command -v ccache >/dev/null; then ccache -z >/dev/null; fi; }
cache_stats() {
  if command -v ccache >/dev/null; then
    echo "== ccache"
    ccache -s
  fi
}

# Configure (with the tests) and build a preset.
build() {
  local preset=$1
  cmake --preset "$preset" -DKVQ_TESTS=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}

# The tests labelled waits wait out a 30 or 40 s timeout on purpose (the
# package manager's and the run lock's), those labelled polls wait for the
# wizards' 2 s polls of their workers, a fifth of it on a core: both run
# beside the others, so that their waits hold no core. The labels are set
# where the tests are declared (tests/*/CMakeLists.txt).
beside='^(waits|polls)$'

# The tests' machines live in memory where the host has a tmpfs: their
# syncs then wait on no disk, and the kills the tests make keep what was
# written either way.
run_tests() {
  local preset=$1 tmp="" rc=0 waited=0 polled=0
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then tmp=$(mktemp -d /dev/shm/kvq-tests.XXXXXX 2>/dev/null) || tmp=""; fi
  local log plog
  log=$(mktemp "${TMPDIR:-/tmp}/kvq-waiting.XXXXXX")
  plog=$(mktemp "${TMPDIR:-/tmp}/kvq-polling.XXXXXX")
  (
    [ -n "$tmp" ] && export TMPDIR=$tmp
    ctest --preset "$preset" -L '^waits$' --no-tests=ignore -j 16 >"$log" 2>&1
  ) &
  local waiting=$!
  (
    [ -n "$tmp" ] && export TMPDIR=$tmp
    ctest --preset "$preset" -L '^polls$' --no-tests=ignore -j "$jobs"
  ) >"$plog" 2>&1 &
  local polling=$!
  (
    [ -n "$tmp" ] && export TMPDIR=$tmp
    ctest --preset "$preset" -LE "$beside" -j "$jobs"
  ) || rc=$?
  wait "$polling" || polled=$?
  wait "$waiting" || waited=$?
  echo "== the tests of the wizards and the setup window ($preset)"
  cat "$plog"
  echo "== the tests that wait out a timeout ($preset)"
  cat "$log"
  rm -f "$log" "$plog"
  [ -n "$tmp" ] && rm -rf "$tmp"
  [ $rc -eq 0 ] && [ $polled -eq 0 ] && [ $waited -eq 0 ]
}

# The targets side by side, one per core (each for the given time): new
# inputs go to build/fuzz/corpus/<target>, findings to
# build/fuzz/artifacts/<target>/, the whole output to build/fuzz/logs/; the
# seeds, the checked-in corpus and every kept crash input are read too. The
# results are printed in turn once all have ended.
fuzz_one() {
  local seconds=$1 t=$2
  local bin="$top/build/fuzz/fuzz"
  local corpus="$top/build/fuzz/corpus/$t" artifacts="$top/build/fuzz/artifacts/$t"
  local log="$top/build/fuzz/logs/$t.log"
  mkdir -p "$corpus" "$artifacts" "${log%/*}"
  local dirs=("$corpus")
  for d in "$bin/seeds/$t" "$top/fuzz/corpus/$t" "$top/fuzz/crashes/$t"; do [ -d "$d" ] && dirs+=("$d"); done
  local rc=0
  "$bin/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "${dirs[@]}" >"$log" 2>&1 || rc=$?
  echo "$rc" >"$log.rc"
}

fuzz_run() {
  local seconds=$1
  shift
  local bin="$top/build/fuzz/fuzz"
  local targets=("$@")
  if [ ${#targets[@]} -eq 0 ]; then
    for p in "$bin"/fuzz_*; do targets+=("${p##*/fuzz_}"); done
  fi
  echo "== ${#targets[@]} fuzz targets for ${seconds}s each, $jobs at a time"
  local t running=0
  for t in "${targets[@]}"; do
    rm -f "$top/build/fuzz/logs/$t.log.rc"
    fuzz_one "$seconds" "$t" &
    running=$((running + 1))
    if [ $running -ge "$jobs" ]; then
      wait -n || true
      running=$((running - 1))
    fi
  done
  wait
  local failed=0
  for t in "${targets[@]}"; do
    local log="$top/build/fuzz/logs/$t.log" artifacts="$top/build/fuzz/artifacts/$t"
    echo "== fuzz_$t"
    if [ "$(cat "$log.rc" 2>/dev/null)" = 0 ]; then
      grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" || tail -n 3 "$log"
    else
      tail -n 60 "$log" >&2
      echo "== fuzz_$t found a fault (input in $artifacts)" >&2
      failed=1
    fi
  done
  return $failed
}

# The sample's build alone: the program, its wizard library and the
# distribution; the tests stay configured where what they build with is
# installed.
build_sample() {
  local tests=ON
  [ -z "$(missing_of pkg-config libgtest-dev libgmock-dev libxcb1-dev)" ] || tests=OFF
  cmake --preset default -DKVQ_TESTS=$tests >/dev/null
  cmake --build --preset default -j "$jobs" --target setup qvxwizard sample_dist
}

# main_job [DIR]: the sample installed silently into a new machine root, DIR
# when given (kept), else a temporary one (deleted at the end).
main_job() {
  local keep=${1:-}
  build_sample
  local sample="$top/build/default/dist/sample/dist"
  if [ -n "$keep" ]; then
    if [ -e "$keep" ] && [ -n "$(ls -A "$keep" 2>/dev/null)" ]; then
      echo "== $keep is not empty: give a new or empty directory to keep the machine root in" >&2
      return 2
    fi
    mkdir -p "$keep"
    machine=$(cd "$keep" && pwd)
  else
    machine=$(mktemp -d "${TMPDIR:-/tmp}/kvq-machine.XXXXXX")
    trap 'rm -rf "$machine"' EXIT
  fi
  export KVQ_MACHINE="$machine"
  # The sample distribution in C:\dist, with the program as setup.exe.
  local dist="$machine/drive_c/dist"
  mkdir -p "$dist"
  cp -R "$sample/." "$dist/"
  cp "$top/build/default/install/crossinstall/setup" "$dist/setup.exe"
  cp "$top/build/default/install/crossinstall/qvxwizard.dll" "$dist/"
  echo "== setup.exe -s (from C:\dist)"
  set +e
  (cd "$dist" && ./setup.exe -s)
  local rc=$?
  set -e
  echo "== exit code $rc"
  echo "== machine root"
  (cd "$machine" && find . -mindepth 1 -path ./drive_c/dist -prune -o -print | sort)
  # After a success the log lies in the target, else in the temporary directory.
  local target="$machine/drive_c/Program Files/KV Quorvane"
  local log="$target/qvxinstall.log"
  [ -f "$machine/drive_c/WINDOWS/TEMP/qvxinstall.log" ] && log="$machine/drive_c/WINDOWS/TEMP/qvxinstall.log"
  echo "== install log"
  cat "$log" 2>/dev/null || echo "(no install log)"
  if [ -n "$keep" ]; then kept_hints "$machine" "$target" "$log"; fi
  local success
  success=$(sed -n 's/^SID_INSTALL_SUCCESS=//p' "$sample/setup_en.loc")
  if [ "$(tail -n 1 "$log" 2>/dev/null)" != "$success" ]; then
    echo "== the install did not succeed" >&2
    return 1
  fi
  echo "== $success"
}

quoted() { printf '%q' "$1"; }

# What to do with a kept machine root, as commands to paste.
kept_hints() {
  local machine=$1 target=$2 log=$3
  cat <<HINTS
== the machine root is kept in $machine
Look at it:
  find $(quoted "$machine") | sort
  cat $(quoted "$log")
  cat $(quoted "$machine/registry/HKLM.reg")
  cat $(quoted "$machine/drive_c/WINDOWS/kvqfpm.db")
Run setup in it (the console install, the console uninstall from the target, the silent uninstall):
  export KVQ_MACHINE=$(quoted "$machine")
  cd $(quoted "$machine/drive_c/dist") && ./setup.exe -t
  cd $(quoted "$target") && ./setup.exe -t -r
  cd $(quoted "$target") && ./setup.exe -s -r
HINTS
}

# The wizards under Xvfb on the built sample, in a fresh machine root for each
# run: every page of both in English, the licence page in German and Japanese
# (the real window's test starts a display server of its own).
shots() {
  local out=${1:-docs/shots}
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  build default
  cmake --build --preset default --target wizshots
  local sample="$top/build/default/dist/sample/dist"
  # Globals: the exit trap runs after this function has returned.
  shots_work=$(mktemp -d "${TMPDIR:-/tmp}/kvq-shots.XXXXXX")
  shots_xvfb=""
  trap 'if [ -n "$shots_xvfb" ]; then kill "$shots_xvfb" 2>/dev/null || true; fi; rm -rf "$shots_work"' EXIT
  local work=$shots_work
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  shots_xvfb=$!
  local waited=0
  while [ ! -s "$work/display" ] && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  [ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"
  export QT_QPA_PLATFORM=xcb
  local run=0 dist=""
  # A fresh machine root with the built sample staged in its C:\dist.
  stage() {
    run=$((run + 1))
    export KVQ_MACHINE="$work/machine$run"
    dist="$KVQ_MACHINE/drive_c/dist"
    mkdir -p "$dist"
    cp -R "$sample/." "$dist/"
  }
  shoot() {
    stage
    cp "$top/build/default/tools/wizshots/wizshots" "$dist/wizshots"
    (cd "$dist" && ./wizshots "$out" "$@")
  }
  # The pages of a new install from the real setup window, driven by keys
  # as its test drives it; the others (an upgrade's, the progress shown
  # part-way) from the wizard in-process.
  shoot setup all
  KVQ_SHOTS_DIR="$out" "$top/build/default/tests/e2e/e2e_tests" --gtest_filter='Languages/SetupWindowLanguage.*' \
    --gtest_brief=1
  # The uninstall wizard runs from the target of the sample that the real
  # setup.exe installed silently, as its uninstall entry would run it.
  stage
  cp "$top/build/default/install/crossinstall/setup" "$dist/setup.exe"
  (cd "$dist" && ./setup.exe -s)
  local target="$KVQ_MACHINE/drive_c/Program Files/KV Quorvane"
  grep -q "installed successfully" "$target/qvxinstall.log" 2>/dev/null \
    || { echo "the sample's silent install failed:" >&2; cat "$KVQ_MACHINE/drive_c/WINDOWS/TEMP/qvxinstall.log" >&2; return 1; }
  cp "$top/build/default/tools/wizshots/wizshots" "$target/wizshots"
  (cd "$target" && ./wizshots "$out" uninstall all -r)
}

case "${1:-}" in
  run)
    keep=""
    case "${2:-}" in
      --keep)
        keep=${3:?usage: bash kvq.sh run [--keep DIR]}
        [[ $keep == /* ]] || keep=$caller_dir/$keep
        ;;
      "") ;;
      *) echo "usage: bash kvq.sh run [--keep DIR]" >&2; exit 2 ;;
    esac
    install_missing "${packages[@]}"
    main_job "$keep"
    ;;
  test)
    case "${2:-}" in
      --huge-pages) huge_pages=1 ;;
      "") huge_pages="" ;;
      *) echo "usage: bash kvq.sh test [--huge-pages]" >&2; exit 2 ;;
    esac
    install_missing "${packages[@]}" "${test_packages[@]}"
    [ -z "$huge_pages" ] || thp_always
    cache_zero
    timed bash "$top/tools/check-file-calls.sh"
    timed build default
    timed run_tests default
    timed "$top/build/default/bench/kvqbench" --short
    timed build sanitize
    timed run_tests sanitize
    timed build fuzz
    cache_stats
    timed fuzz_run 20
    echo "== times:$phase_times"
    ;;
  fuzz)
    install_missing "${packages[@]}" "${test_packages[@]}"
    build fuzz
    shift
    fuzz_run "${1:?usage: bash kvq.sh fuzz SECONDS [TARGET...]}" "${@:2}"
    ;;
  bench)
    install_missing "${packages[@]}" "${test_packages[@]}"
    build default
    shift
    "$top/build/default/bench/kvqbench" "$@"
    ;;
  shots)
    install_missing "${packages[@]}" "${test_packages[@]}"
    shots "${2:-}"
    ;;
  *)
    echo "usage: bash kvq.sh run [--keep DIR] | test [--huge-pages] | bench [options] | fuzz SECONDS [TARGET...] | shots [DIR]" >&2
    exit 2
    ;;
esac
