#!/usr/bin/env bash
# The two README commands:
#   bash kvq.sh run    install what is missing, build, run the main job
#   bash kvq.sh test   install what is missing, build both presets, run every test
#                      (and the bench's short form, which judges no figure)
#   bash kvq.sh bench  build, then the package manager against its anchors
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)

packages=(cmake make g++ pkg-config libgtest-dev libgmock-dev qt6-base-dev zlib1g-dev locales tzdata)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" </dev/null
}

jobs=$(nproc 2>/dev/null || echo 2)

build() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}

run_tests() {
  local preset=$1
  ctest --preset "$preset" -j "$jobs"
}

main_job() {
  build default
  local bin="$top/build/default/install/crossinstall/setup"
  machine=$(mktemp -d "${TMPDIR:-/tmp}/kvq-machine.XXXXXX")
  trap 'rm -rf "$machine"' EXIT
  export KVQ_MACHINE="$machine"
  # The sample command line: a silent install into the default target.
  local args=(-s -d "C:\\Program Files\\KV Quorvane" -p 8000)
  echo "== setup ${args[*]}"
  set +e
  "$bin" "${args[@]}"
  local rc=$?
  set -e
  echo "== exit code $rc"
  if [ -d "$machine" ]; then
    echo "== machine root"
    (cd "$machine" && find . -mindepth 1 | sort)
  fi
  return $rc
}

case "${1:-}" in
  run)
    install_missing
    main_job
    ;;
  test)
    install_missing
    bash "$top/tools/check-file-calls.sh"
    build default
    run_tests default
    "$top/build/default/bench/kvqbench" --short
    build sanitize
    run_tests sanitize
    ;;
  bench)
    install_missing
    build default
    shift
    "$top/build/default/bench/kvqbench" "$@"
    ;;
  *)
    echo "usage: bash kvq.sh run|test|bench" >&2
    exit 2
    ;;
esac
