#!/usr/bin/env bash
# Sets up, builds and runs every test against a private Firebird server
# that it starts on a free loopback port and stops again, also on failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
cd "${BUILD_DIR:-build}"
bash ../scripts/with-test-server.sh ctest --output-on-failure -j"$(nproc)" "$@"
