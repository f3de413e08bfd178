#!/bin/sh
# Installs what building and testing need, only when it is missing (Debian).
# Run as root it calls apt-get directly; otherwise through sudo.
set -e
need=""
command -v cmake >/dev/null 2>&1 || need="$need cmake"
command -v ninja >/dev/null 2>&1 || need="$need ninja-build"
command -v g++ >/dev/null 2>&1 || need="$need g++"
command -v python3 >/dev/null 2>&1 || need="$need python3"
command -v tmux >/dev/null 2>&1 || need="$need tmux"
command -v groff >/dev/null 2>&1 || need="$need groff-base"
[ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
[ -f /usr/include/benchmark/benchmark.h ] || need="$need libbenchmark-dev"
# `setup.sh fuzz`: clang with its libFuzzer runtime, for make fuzz only.
if [ "${1:-}" = fuzz ]; then
  command -v clang++ >/dev/null 2>&1 || need="$need clang"
  command -v clang++ >/dev/null 2>&1 &&
    [ -f "$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a" ] ||
    need="$need libclang-rt-dev"
fi
[ -n "$need" ] || exit 0

echo "setup: installing$need"
if ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: apt-get not found; install these packages by hand:$need" >&2
  exit 1
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: run as root or install sudo to install:$need" >&2
    exit 1
  fi
  sudo="sudo"
fi
$sudo apt-get update -q
# env carries the setting through sudo, which drops the caller's environment.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $need
