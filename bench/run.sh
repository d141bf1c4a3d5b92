#!/usr/bin/env bash
# Builds and runs the transfer benchmark against a private Firebird server.
set -euo pipefail
cd "$(dirname "$0")/.."
REPO=$PWD
bash scripts/setup.sh
BUILD_TYPE=Release BUILD_DIR=${BUILD_DIR:-build-bench} bash scripts/build.sh
ROOT=$(mktemp -d /tmp/month-transfer-bench.XXXXXX)
export FB_TEST_ROOT=$ROOT FB_TEST_PASSWORD=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
trap 'bash "$REPO/scripts/fbserver.sh" stop "$ROOT"; rm -rf "$ROOT"' EXIT
PORT=$(bash scripts/fbserver.sh start "$ROOT" "$ROOT/ostrel.fdb")
export FB_TEST_HOST="localhost/$PORT" FB_TEST_SCHEMA="$REPO/tests/fixtures/schema.sql"
export FIREBIRD=$ROOT FIREBIRD_LOCK=$ROOT/lock QT_QPA_PLATFORM=offscreen
bash scripts/createdb.sh "$FB_TEST_HOST" "$ROOT/ostrel.fdb" "$FB_TEST_SCHEMA"
"${BUILD_DIR:-build-bench}/bench/transfer_bench"
