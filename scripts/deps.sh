#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the build and the tests need.
# Quiet when nothing is missing; names what it installs on stderr.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
packages=(cmake ninja-build g++ pkg-config libre2-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev graphviz python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "deps.sh: installing ${missing[*]}" >&2
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  # The frontend is set behind sudo, which drops the caller's environment:
  # with the output in the log, a question would wait unseen.
  quietly $SUDO apt-get update -qq
  quietly $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
