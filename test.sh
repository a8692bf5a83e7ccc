#!/usr/bin/env bash
# Installs what is missing on Debian 12, builds, and runs every test; non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
werror=OFF
[ -n "${CI:-}" ] && werror=ON
configure_and_build -DKOMOREBI_WERROR=$werror
ctest --test-dir build --output-on-failure -j"$(nproc)"
