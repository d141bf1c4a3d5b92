#!/usr/bin/env bash
# A private Firebird 3 server on a loopback port, owned by the caller.
#   fbserver.sh start ROOT DBFILE   -> prints the port; writes ROOT/pid and ROOT/port
#   fbserver.sh stop ROOT
#   fbserver.sh port ROOT           -> prints the port of the server still
#                                      running in ROOT, or fails
# The database DBFILE is served under the alias "ostrel".
set -euo pipefail

FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0

free_port() {
    python3 - <<'PY' 2>/dev/null || echo $((20000 + RANDOM % 20000))
import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()
PY
}

port_answers() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start() {
    local root=$1 db=$2 password=${FB_TEST_PASSWORD:-masterkey}
    mkdir -p "$root/lock" "$root/intl"
    root=$(cd "$root" && pwd)
    local port; port=$(free_port)
    cat > "$root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $root/security3.fdb
CONF
    cat > "$root/databases.conf" <<CONF
security.db = $root/security3.fdb
ostrel = $db
CONF
    for f in plugins lib firebird.msg plugins.conf; do ln -sfn "$FB_LIB/$f" "$root/$f"; done
    # The character sets are found only through a real folder, not a link.
    cp "$FB_LIB/intl/libfbintl.so" "$FB_LIB/intl/fbintl.conf" "$root/intl/"
    export FIREBIRD=$root FIREBIRD_LOCK=$root/lock
    # A security database of the server's own, made in embedded mode from
    # the package's script: the system's copy is readable by the firebird
    # user alone.
    if [ ! -f "$root/security3.fdb" ]; then
        echo "create database '$root/security3.fdb'; commit;" | isql-fb -q >/dev/null
        isql-fb -q -i /usr/share/firebird/3.0/security.sql "$root/security3.fdb" >/dev/null
    fi
    echo "create or alter user SYSDBA password '$password'; commit;" \
        | isql-fb -q -user SYSDBA "$root/security3.fdb" >/dev/null
    setsid /usr/sbin/firebird >"$root/server.log" 2>&1 < /dev/null &
    echo $! > "$root/pid"
    echo "$port" > "$root/port"
    for _ in $(seq 1 100); do
        port_answers "$port" && { echo "$port"; return 0; }
        sleep 0.1
    done
    echo "firebird did not answer on port $port" >&2
    stop "$root"
    return 1
}

stop() {
    local root=$1
    [ -f "$root/pid" ] || return 0
    local pid; pid=$(cat "$root/pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$root/pid"
}

running_port() {
    local root=$1
    [ -f "$root/pid" ] && [ -f "$root/port" ] || return 1
    kill -0 "$(cat "$root/pid")" 2>/dev/null && port_answers "$(cat "$root/port")" || return 1
    cat "$root/port"
}

case ${1:-} in
    start) start "$2" "$3" ;;
    stop) stop "$2" ;;
    port) running_port "$2" ;;
    *) echo "usage: $0 start ROOT DBFILE | stop ROOT | port ROOT" >&2; exit 2 ;;
esac
