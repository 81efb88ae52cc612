#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the build and the tests need.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libre2-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev graphviz python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
