#!/usr/bin/env bash
# Installs what is missing on Debian 12, builds, and starts the app.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${RUN_PACKAGES[@]}"
# The program alone: the tests and benchmarks are test.sh's to build.
BUILD_TARGET=komorebi-memo configure_and_build build
exec build/bin/komorebi-memo
