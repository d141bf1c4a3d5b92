#!/usr/bin/env bash
# createdb.sh HOST FILE SCHEMA... : a new WIN1251 dialect-3 database FILE on
# the server at HOST ("localhost/PORT"), with the SQL files run in it.
set -euo pipefail
host=$1 file=$2; shift 2
rm -f "$file"
{
  echo "set sql dialect 3;"
  echo "create database '$host:$file' user 'SYSDBA' password '${FB_TEST_PASSWORD:?}' page_size 8192 default character set WIN1251;"
  for f in "$@"; do cat "$f"; done
} | ISC_USER= ISC_PASSWORD= isql-fb -q -b -ch WIN1251 >/dev/null
