#!/usr/bin/env bash
# Builds and runs the transfer benchmark against a private Firebird server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export BUILD_DIR=${BUILD_DIR:-build-bench}
BUILD_TYPE=Release bash scripts/build.sh
QT_QPA_PLATFORM=offscreen bash scripts/with-test-server.sh "$BUILD_DIR/bench/transfer_bench" "$@"
