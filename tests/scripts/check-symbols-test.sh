#!/usr/bin/env bash
# scripts/check-symbols on small libraries built here: a clean pair passes, a name defined
# by two libraries fails, and libraries without debug information are not judged.
# usage: check-symbols-test.sh SOURCE_DIR CXX
set -uo pipefail
src=$1
cxx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi; }

# lib NAME FLAGS SOURCE: builds $work/<set>/libzq_NAME.a from one source text.
lib() {
    local dir=$work/$1 name=$2 flags=$3 text=$4
    mkdir -p "$dir"
    printf '%s\n' "$text" > "$dir/$name.cpp"
    "$cxx" $flags -c "$dir/$name.cpp" -o "$dir/$name.o" && ar rc "$dir/libzq_$name.a" "$dir/$name.o"
}

lib clean one -g 'namespace one { int f() { return 1; } }'
lib clean two -g 'namespace two { int f() { return 2; } }'
out=$("$src/scripts/check-symbols" "$work/clean" 2>&1); rc=$?
check "libraries with names of their own pass" '[ $rc -eq 0 ]'

lib clash one -g 'int shared() { return 1; }'
lib clash two -g 'int shared() { return 2; }'
out=$("$src/scripts/check-symbols" "$work/clash" 2>&1); rc=$?
check "a name two libraries define fails and is named" '[ $rc -eq 1 ] && grep -q "shared" <<<"$out"'

lib bare one -O2 'int shared() { return 1; }'
lib bare two -O2 'int shared() { return 2; }'
out=$("$src/scripts/check-symbols" "$work/bare" 2>&1); rc=$?
check "libraries without debug information are not judged, and the reason is given" \
    '[ $rc -eq 2 ] && grep -q "no debug information" <<<"$out"'

lib half one -g 'namespace one { int f() { return 1; } }'
lib half two -O2 'namespace two { int f() { return 2; } }'
out=$("$src/scripts/check-symbols" "$work/half" 2>&1); rc=$?
check "one library without debug information is named" '[ $rc -eq 2 ] && grep -q "libzq_two.a" <<<"$out"'
exit $fail
