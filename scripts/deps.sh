#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the build and the tests need.
# Quiet when nothing is missing; names what it installs on stderr.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
packages=(cmake ninja-build g++ pkg-config libre2-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev graphviz python3)
missing=()
find_missing() {
  missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
}
find_missing
if ((${#missing[@]})); then
  # Two of these scripts started side by side (run.sh and test.sh on a fresh
  # machine) take turns: apt-get update waits for no lock of the package
  # lists, so the second would fail. It then installs only what the first
  # left missing.
  lock="${TMPDIR:-/tmp}/kelvane-deps.lock"
  touch "$lock" 2>/dev/null || true
  exec 9<"$lock"
  flock 9
  find_missing
fi
if ((${#missing[@]})); then
  echo "deps.sh: installing ${missing[*]}" >&2
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  # Another package manager's run (an unattended upgrade) holds the dpkg
  # lock for minutes at most: wait for it rather than fail.
  wait_lock=(-o DPkg::Lock::Timeout=600)
  # The frontend is set behind sudo, which drops the caller's environment:
  # with the output in the log, a question would wait unseen.
  quietly $SUDO apt-get "${wait_lock[@]}" update -qq
  quietly $SUDO env DEBIAN_FRONTEND=noninteractive apt-get "${wait_lock[@]}" install -y -qq "${missing[@]}"
fi
