#!/usr/bin/env bash
# The database check ./run makes before it starts the program, in a temporary home.
# usage: ensure-database-test.sh SOURCE_DIR PROGRAM
set -uo pipefail
src=$1
program=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
unset ZQROOM_CONF
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi; }
db=$XDG_DATA_HOME/zqroom/Database

"$src/scripts/ensure-database" "$program" >/dev/null 2>&1
check "no configuration: the default database is laid out" '[ -f "$db/ZQRoom.db" ] && [ -f "$XDG_CONFIG_HOME/zqroom/zqroom.conf" ]'

before=$(stat -c %Y "$db/ZQRoom.db")
"$src/scripts/ensure-database" "$program" >/dev/null 2>&1
check "a database that is there is left alone" '[ "$(stat -c %Y "$db/ZQRoom.db")" = "$before" ]'

cp "$src/tests/fixtures/schema-v1/ZQRoom.db" "$db/ZQRoom.db" && chmod u+w "$db/ZQRoom.db" && rm -f "$db/ZQRoom.db-wal" "$db/ZQRoom.db-shm"
msg=$("$src/scripts/ensure-database" "$program" 2>&1 >/dev/null)
check "a database of an earlier version is brought up to date" 'grep -q "brought up to date" <<<"$msg" && ZQROOM_CONF="$XDG_CONFIG_HOME/zqroom/zqroom.conf" "$program" --upgrade-database | grep -q "is up to date"'

rm -rf "$db"
msg=$("$src/scripts/ensure-database" "$program" 2>&1 >/dev/null)
check "the default database gone: said and laid out again" '[ -f "$db/ZQRoom.db" ] && grep -q "is missing; laying out" <<<"$msg"'

rm -f "$db/ZQRoom.db"
touch "$db/leftover"
"$src/scripts/ensure-database" "$program" >/dev/null 2>&1
check "leftovers of the default folder are kept aside" '[ -f "$db/ZQRoom.db" ] && ls "$XDG_DATA_HOME"/zqroom/Database.old-*/leftover >/dev/null 2>&1'

conf=$home/other.conf
printf '[ZQARoomLink]\nDriver=SQLITE\nPath=%s\n' "$home/elsewhere/Database" > "$conf"
msg=$(ZQROOM_CONF=$conf "$src/scripts/ensure-database" "$program" 2>&1)
rc=$?
check "another missing database: named with the command, and refused" '[ $rc -ne 0 ] && grep -q -- "--create-database $home/elsewhere/Database" <<<"$msg" && [ ! -e "$home/elsewhere" ]'

printf '[ZQARoomLink]\nDriver=ORACLE\nPath=/x\n' > "$conf"
ZQROOM_CONF=$conf "$src/scripts/ensure-database" "$program" >/dev/null 2>&1
rc=$?
check "an unknown driver is refused" '[ $rc -ne 0 ]'

exit $fail
