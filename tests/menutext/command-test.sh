#!/usr/bin/env bash
# The menutext command on real files: a refused text writes nothing, a good one replaces the
# file whole, a damaged file is printed up to the damage with a warning and status 1.
set -euo pipefail
menutext=${1:?the menutext program}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAILED: $*" >&2; exit 1; }

printf 'popup Popdeck\n  shortcut Notes | \\Windows\\notes.exe\n' > good.txt
"$menutext" from-text good.txt my.menu || fail "a good text is refused"
cp my.menu before.menu

# A refused text: status 1, its line named, the file left as it was and nothing beside it.
printf 'popup Popdeck\n  shortcut Notes | \\Windows\\50%%.exe\n' > bad.txt
status=0
"$menutext" from-text bad.txt my.menu 2> error.txt || status=$?
[ "$status" -eq 1 ] || fail "a refused text ends with status $status"
grep -q "bad.txt: line 2: a target cannot hold '%'" error.txt || fail "the error does not name the line: $(cat error.txt)"
cmp -s my.menu before.menu || fail "a refused text changed the file"
[ "$(ls)" = "$(printf 'bad.txt\nbefore.menu\nerror.txt\ngood.txt\nmy.menu')" ] || fail "files left behind: $(ls)"

# Standard input and output, and the file back as the same text.
"$menutext" to-text my.menu > back.txt
cmp -s back.txt good.txt || fail "the text does not come back"
"$menutext" from-text - - < good.txt | cmp -s - before.menu || fail "- for input and output"

# A replaced file: the new menu, no temporary file left.
printf 'popup Popdeck\n  separator\n' | "$menutext" from-text - my.menu
[ "$("$menutext" to-text my.menu)" = "$(printf 'popup Popdeck\n  separator')" ] || fail "the file was not replaced"
[ ! -e my.menu.new ] || fail "the temporary file stayed"

# A damaged file: what is sound, a warning, status 1.
head -c 30 before.menu > cut.menu
status=0
"$menutext" to-text cut.menu > cut.txt 2> warning.txt || status=$?
[ "$status" -eq 1 ] || fail "a damaged file ends with status $status"
[ "$(cat cut.txt)" = "popup Popdeck" ] || fail "the sound part is not printed: $(cat cut.txt)"
grep -q "cut.menu is damaged" warning.txt || fail "no warning for a damaged file"
# Errors of reading and writing: a clear message and status 2, never a success or an abort.
expect_failure() {  # WHAT MESSAGE COMMAND...
  local what=$1 message=$2
  shift 2
  local status=0
  "$@" 2> error.txt || status=$?
  [ "$status" -eq 2 ] || fail "$what ends with status $status"
  grep -q "$message" error.txt || fail "$what says: $(cat error.txt)"
}
if [ -w /dev/full ]; then
  expect_failure "to-text on a full disk" "cannot write standard output" sh -c '"$0" to-text my.menu > /dev/full' "$menutext"
  expect_failure "from-text to a full disk" "cannot write standard output" sh -c '"$0" from-text good.txt - > /dev/full' "$menutext"
fi
mkdir folder.menu
expect_failure "to-text of a folder" "cannot read folder.menu" "$menutext" to-text folder.menu
expect_failure "from-text of a folder" "cannot read folder.menu" "$menutext" from-text folder.menu out.menu
[ ! -e out.menu ] || fail "an unread text wrote a file"
expect_failure "to-text of a missing file" "cannot read missing.menu" "$menutext" to-text missing.menu
: > plain
expect_failure "from-text into a path below a file" "cannot write plain/out.menu.new" "$menutext" from-text good.txt plain/out.menu

# The earlier menus the program keeps: each menu's copies newest first with when they were kept
# and how many items they hold; a kept copy prints with to-text like any menu file.
mkdir Earlier
printf 'popup Popdeck\n' | "$menutext" from-text - Earlier/default.000001.menu
"$menutext" from-text good.txt Earlier/default.000002.menu
printf 'popup Left Menu\n  separator\n  separator\n' | "$menutext" from-text - Earlier/left.000007.menu
: > Earlier/notes.txt
status=0
"$menutext" list-earlier Earlier > list.txt || status=$?
[ "$status" -eq 0 ] || fail "a folder of whole copies is listed with status $status"
when='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}'
[ "$(grep -cE "^[a-z.0-9]+  $when  " list.txt)" -eq 3 ] || fail "a line without its time: $(cat list.txt)"
[ "$(sed -E "s/  $when  /  /" list.txt)" = "$(printf 'default.000002.menu  1 item\ndefault.000001.menu  0 items\nleft.000007.menu  2 items')" ] ||
  fail "the earlier menus are listed as: $(cat list.txt)"
"$menutext" to-text Earlier/default.000002.menu | cmp -s - good.txt || fail "a kept copy does not print as its menu"

# A damaged copy and a missing one are named as such, with status 1.
printf 'not a menu' > Earlier/default.000004.menu
status=0
"$menutext" list-earlier Earlier > list.txt || status=$?
[ "$status" -eq 1 ] || fail "a folder with a damaged copy is listed with status $status"
grep -qE "^default.000004.menu  $when  damaged$" list.txt || fail "the damaged copy is not named: $(cat list.txt)"
grep -qx "default.000003.menu  missing" list.txt || fail "the missing copy is not named: $(cat list.txt)"
expect_failure "list-earlier of a missing folder" "cannot read nowhere" "$menutext" list-earlier nowhere

# Two names of one number are one copy, listed under the name the program gives it.
cp Earlier/default.000001.menu Earlier/default.0000001.menu
"$menutext" list-earlier Earlier > list.txt || true
[ "$(grep -c '^default\.0*1\.menu' list.txt)" -eq 1 ] && grep -qE "^default.000001.menu  $when  0 items$" list.txt ||
  fail "two names of copy 1 are listed as: $(grep '^default\.0*1\.' list.txt)"
rm Earlier/default.0000001.menu

# A copy whose time cannot be read (here a link to nowhere) says so.
if ln -s nowhere Earlier/default.000009.menu 2> /dev/null; then
  "$menutext" list-earlier Earlier > list.txt || true
  grep -qx "default.000009.menu  (time unknown)  damaged" list.txt ||
    fail "a copy whose time cannot be read is listed as: $(grep 000009 list.txt)"
  rm Earlier/default.000009.menu
fi

# A copy far larger than a menu's bound is read no further than the bound and a byte: here a
# pipe that would give 64 MB; the writer is cut off once the listing has read what it needs.
if command -v mkfifo > /dev/null; then
  mkfifo Earlier/default.000005.menu
  ( written=0; head -c 67108864 /dev/zero > Earlier/default.000005.menu 2> /dev/null || written=$?
    echo "$written" > writer.status ) &
  writer=$!
  status=0
  "$menutext" list-earlier Earlier > list.txt || status=$?
  # A listing that never opened the pipe leaves the writer waiting for a reader: one comes.
  if kill -0 "$writer" 2> /dev/null; then timeout 5 cat Earlier/default.000005.menu > /dev/null 2>&1 || true; fi
  wait "$writer"
  [ "$status" -eq 1 ] || fail "a folder with a copy too large is listed with status $status"
  grep -qE "^default.000005.menu  $when  damaged$" list.txt || fail "the copy too large is not named: $(cat list.txt)"
  [ "$(cat writer.status)" -ne 0 ] || fail "list-earlier read the whole 64 MB of a copy"
  rm Earlier/default.000005.menu
fi
echo "menutext command: passed"
