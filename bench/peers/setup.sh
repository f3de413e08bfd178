#!/bin/sh
# Installs the peer interpreters of the comparison when they are missing
# (Debian). Only the benchmark needs them, never the build or the tests.
set -e
need=""
command -v dash >/dev/null 2>&1 || need="$need dash"
command -v bash >/dev/null 2>&1 || need="$need bash"
command -v busybox >/dev/null 2>&1 || need="$need busybox"
command -v tclsh >/dev/null 2>&1 || need="$need tcl"
command -v regina >/dev/null 2>&1 || need="$need regina-rexx"
command -v lua5.4 >/dev/null 2>&1 || need="$need lua5.4"
if [ -n "$need" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $need
fi
