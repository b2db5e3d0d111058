#!/bin/sh
# check_checked_utf8.sh reports every line of its fixture that ends in "// planted", and no other.
# Usage: check_checked_utf8_fixture.sh CHECK_SCRIPT FIXTURE_ROOT
check=${1:?usage: $0 CHECK_SCRIPT FIXTURE_ROOT}
fixture=${2:?usage: $0 CHECK_SCRIPT FIXTURE_ROOT}
reported=$(sh "$check" "$fixture")
status=$?
if [ "$status" -ne 1 ]; then
    echo "the check answered $status on its fixture, not 1"
    exit 1
fi
expected=$(cd "$fixture" && grep -rn --include='*.cpp' --include='*.h' -e '// planted$' . |
           sed -e 's|^\./||' -e 's/^\([^:]*:[0-9]*\):.*/\1/' | sort)
found=$(printf '%s\n' "$reported" | sed -n '2,$p' | sed -e 's/^\([^:]*:[0-9]*\):.*/\1/' | sort)
if [ "$expected" != "$found" ]; then
    echo "expected:"
    echo "$expected"
    echo "reported:"
    echo "$found"
    exit 1
fi
echo "the check reports the $(printf '%s\n' "$expected" | wc -l) planted constructions and nothing else"
