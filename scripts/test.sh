#!/usr/bin/env bash
# Sets up, builds and runs every test against a private Firebird server
# that it starts on a free loopback port and stops again, also on failure.
set -euo pipefail
cd "$(dirname "$0")/.."
REPO=$PWD
bash scripts/setup.sh
bash scripts/build.sh

ROOT=$(mktemp -d /tmp/month-transfer-test.XXXXXX)
export FB_TEST_ROOT=$ROOT
export FB_TEST_PASSWORD=${FB_TEST_PASSWORD:-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')}
cleanup() { bash "$REPO/scripts/fbserver.sh" stop "$ROOT" || true; rm -rf "$ROOT"; }
trap cleanup EXIT
# The server runs as root here, but the read-only-log test runs as nobody.
chmod 755 "$ROOT"

PORT=$(bash scripts/fbserver.sh start "$ROOT" "$ROOT/ostrel.fdb")
export FB_TEST_HOST="localhost/$PORT"
export FB_TEST_SCHEMA="$PWD/tests/fixtures/schema.sql"
export FIREBIRD=$ROOT FIREBIRD_LOCK=$ROOT/lock
bash scripts/createdb.sh "$FB_TEST_HOST" "$ROOT/ostrel.fdb" "$FB_TEST_SCHEMA"

cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)" "$@"
