#!/usr/bin/env bash
# with-test-server.sh CMD [ARGS...]: runs CMD with a private Firebird server
# on a free loopback port, the alias database ostrel made anew from the
# fixture schema, and the FB_TEST_* variables the tests read; stops the
# server afterwards, also when CMD fails. Exits with CMD's status.
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)

ROOT=$(mktemp -d /tmp/month-transfer-test.XXXXXX)
# Tests that drop root for a permission check still reach the folder.
chmod 755 "$ROOT"
export FB_TEST_ROOT=$ROOT
export FB_TEST_PASSWORD=${FB_TEST_PASSWORD:-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')}
cleanup() { bash "$REPO/scripts/fbserver.sh" stop "$ROOT" || true; rm -rf "$ROOT"; }
trap cleanup EXIT

PORT=$(bash "$REPO/scripts/fbserver.sh" start "$ROOT" "$ROOT/ostrel.fdb")
export FB_TEST_HOST="localhost/$PORT"
export FB_TEST_SCHEMA="$REPO/tests/fixtures/schema.sql"
export FIREBIRD=$ROOT FIREBIRD_LOCK=$ROOT/lock
bash "$REPO/scripts/createdb.sh" "$FB_TEST_HOST" "$ROOT/ostrel.fdb" "$FB_TEST_SCHEMA"

"$@"
