#!/usr/bin/env bash
# Sets up, builds and starts the program against a local demo Firebird
# server that serves a small demo database under the alias ostrel.
#
# The demo lives in $XDG_DATA_HOME/month-transfer/demo (by default
# ~/.local/share/month-transfer/demo): the server's folder, the database,
# SYSDBA's password (made once) and the log file tmp.txt, which the program
# writes to its working directory. A server started by an earlier call is
# used again. The database gets confirmations of the current month whenever
# none are left to transfer. The program finds the password in the user's
# settings file, as the installation setting [Installation] password.
set -euo pipefail
cd "$(dirname "$0")/.."
REPO=$PWD
BUILD_DIR=${BUILD_DIR:-build}

bash scripts/setup.sh
BUILD_DIR=$BUILD_DIR bash scripts/build.sh --target month-transfer
PROGRAM=$REPO/$BUILD_DIR/month-transfer

DEMO=${XDG_DATA_HOME:-$HOME/.local/share}/month-transfer/demo
SERVER=$DEMO/server
DATABASE=$DEMO/ostrel.fdb
mkdir -p "$SERVER"
chmod 700 "$DEMO"

if [ ! -s "$DEMO/sysdba.password" ]; then
    (umask 077; head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$DEMO/sysdba.password")
fi
PASSWORD=$(cat "$DEMO/sysdba.password")
# The server scripts take SYSDBA's password under this name.
export FB_TEST_PASSWORD=$PASSWORD
export FIREBIRD=$SERVER FIREBIRD_LOCK=$SERVER/lock

PORT=$(bash scripts/fbserver.sh port "$SERVER") || PORT=$(bash scripts/fbserver.sh start "$SERVER" "$DATABASE")
HOST=localhost/$PORT

isql() {
    # Statements in UTF-8 here; the database speaks Windows-1251. isql-fb
    # drops 8-bit characters read from a pipe, not those of a script file.
    local script; script=$(mktemp "$DEMO/script.XXXXXX")
    iconv -f UTF-8 -t CP1251 > "$script"
    ISC_USER= ISC_PASSWORD= isql-fb -q -b -ch WIN1251 -user SYSDBA -password "$PASSWORD" \
        -i "$script" "$HOST:$DATABASE" || { rm -f "$script"; return 1; }
    rm -f "$script"
}

if [ ! -s "$DATABASE" ]; then
    bash scripts/createdb.sh "$HOST" "$DATABASE" tests/fixtures/schema.sql
    isql <<'SQL'
insert into managers (id, fio) values (1, 'Петрова Анна Сергеевна');
insert into managers (id, fio) values (2, 'Smith John');
insert into clients (id, name) values (1, 'ООО «Городская реклама»');
insert into clients (id, name) values (2, 'Bright Signs Ltd');
insert into billboards (id, cost, net_cost, id_saler) values (101, 12000, 9000.5, 7);
insert into billboards (id, cost, net_cost, id_saler) values (102, 8500.75, 6000, 7);
insert into billboards (id, cost, net_cost, id_saler) values (103, 15000, 11000, 8);
insert into discount (id, discount_name) values (1, 'Скидка 10%');
commit;
SQL
fi

# Confirmations of the month in which this runs, unless some still wait.
FIRST=$(date +%Y-%m-01)
LAST=$(date -d "$FIRST +1 month -1 day" +%Y-%m-%d)
MONTH=$(date +%Y-%m)
WAITING=$(printf "set heading off;\nselect count(*) from condition where ppr_s >= '%s' and ppr_e <= '%s' and id_man_pr is not null;\n" \
    "$FIRST" "$LAST" | isql | tr -d ' \n')
if [ "${WAITING:-0}" = "0" ]; then
    isql <<SQL
insert into condition (id, id_bill, pr, id_cl_pr, ppr_s, ppr_e, id_man_pr, real_cost_pr, id_discount_pr, saled)
  select coalesce(max(id), 0) + 1, 101, 1, 1, '$FIRST', '$LAST', 1, 10800, 1, 0 from condition;
insert into condition (id, id_bill, pr, id_cl_pr, ppr_s, ppr_e, id_man_pr, real_cost_pr, id_discount_pr, saled)
  select coalesce(max(id), 0) + 1, 102, 1, 2, '$MONTH-05', '$MONTH-20', 2, 8500.75, null, 0 from condition;
insert into condition (id, id_bill, pr, id_cl_pr, ppr_s, ppr_e, id_man_pr, real_cost_pr, id_discount_pr, saled)
  select coalesce(max(id), 0) + 1, 103, 1, 1, '$MONTH-10', '$MONTH-10', 2, 14250, null, 0 from condition;
commit;
SQL
fi

# The installation's password setting, in the user's settings file, which
# only its owner may read.
SETTINGS=${XDG_CONFIG_HOME:-$HOME/.config}/month-transfer/month-transfer.ini
mkdir -p "$(dirname "$SETTINGS")"
(umask 077; touch "$SETTINGS")
chmod 600 "$SETTINGS"
# The value goes in double quotes with its backslashes and double quotes
# escaped and a leading "@" doubled, the form QSettings reads back as the
# one text it was, whatever the password holds (the generated one is hex).
# It reaches awk through the environment, since -v would read escapes in it.
pw=$PASSWORD awk '
    function quoted(s,   out, i, c) {
        out = (substr(s, 1, 1) == "@") ? "@" : ""
        for (i = 1; i <= length(s); i++) {
            c = substr(s, i, 1)
            out = out ((c == "\\" || c == "\"") ? "\\" c : c)
        }
        return "\"" out "\""
    }
    BEGIN { line = "password=" quoted(ENVIRON["pw"]) }
    /^\[/ { if (inInstall && !done) { print line; done = 1 }
            inInstall = ($0 == "[Installation]") }
    inInstall && /^password[ \t]*=/ { if (!done) { print line; done = 1 }; next }
    { print }
    END { if (!done) { if (!inInstall) print "\n[Installation]"; print line } }
' "$SETTINGS" > "$SETTINGS.new"
chmod 600 "$SETTINGS.new"
mv "$SETTINGS.new" "$SETTINGS"

touch "$DEMO/tmp.txt"

echo
echo "Demo server: type  $HOST  into the field \"Сервер БД:\" and press \"Начать\"."
echo "The log tmp.txt is in $DEMO."
echo "Stop the demo server with: bash $REPO/scripts/fbserver.sh stop $SERVER"
echo

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): cannot show the window." >&2
    exit 1
fi
cd "$DEMO"
exec "$PROGRAM"
