#!/usr/bin/env bash
# tools/guard-symbols on a real report: a read after delete planted in the unit tests' program,
# inside a function inlined into the one that plants it, comes out as that function with the
# function it was inlined into on the line below.
#
#   symbols-test.sh TOP BUILD PHONE
set -euo pipefail
top=${1:?the checkout}
build=${2:?the build folder}
phone=${3:?the test phone}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

status=0
GUARD_HEAP_PLANT=after-free GUARD_HEAP_REPORT="Z:${work//\//\\}\\report.txt" \
  "$top/tools/phone" exec "$phone" "$build/unit_tests.exe" --gtest_list_tests --gtest_filter=None \
  > /dev/null 2>&1 || status=$?
[ "$status" -eq 86 ] || fail "the planted program ended with status $status"
[ -s "$work/report.txt" ] || fail "no report"
"$top/tools/guard-symbols" "$work/report.txt" "$build" > "$work/symbols.txt"
cat "$work/symbols.txt"
# The faulting frame: the inlined read, then where it was inlined.
where=$(sed -n '/where:/{n;p;n;p}' "$work/symbols.txt")
grep -q 'unit_tests.exe+0x[0-9a-f]*  ReadInlined at .*GuardPlant.cpp:[0-9]' <<<"$where" \
  || fail "the faulting frame is not the inlined read: $where"
grep -q '^ *(inlined by) Plant at .*GuardPlant.cpp:[0-9]' <<<"$where" \
  || fail "the function it was inlined into is not shown: $where"
# The stacks of the block start at the functions that made and deleted it.
grep -A1 'made at:' "$work/symbols.txt" | grep -q 'guard_plant::MakeForThePlant()' || fail "made at"
grep -A1 'deleted at:' "$work/symbols.txt" | grep -q 'guard_plant::DeleteForThePlant(guard_plant::Planted\*)' || fail "deleted at"
echo "guard-symbols: inlined frames shown"
