#!/bin/sh
# kelvor's manual page reads without a warning and names every option and
# environment variable of --help; `cmake --install` puts kelvor and the
# page in place.
kelvor=${1:?usage: manual_and_install.sh KELVOR MANUAL BUILD_DIR}
manual=${2:?}
build=${3:?}
fail=0
check() { if eval "$2"; then echo "ok    $1"; else echo "FAIL  $1"; fail=1; fi; }

if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$manual" 2>&1)
    check "the manual page formats without warnings" '[ -z "$warnings" ]'
    text=$(groff -man -Tutf8 -P-cbou "$manual" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS"; do
        check "the manual has $section" 'printf "%s\n" "$text" | grep -q "^$section"'
    done
    for word in --help --version KELVOR_COM1 SHELL BIMODEM.PTH; do
        check "the manual names $word" 'printf "%s\n" "$text" | grep -q -- "$word"'
    done
    # Every option and variable that --help names.
    for word in $("$kelvor" --help | grep -o -- '--[a-z]*\|KELVOR_COM[0-9]\|SHELL' | sort -u); do
        check "the manual names $word of --help" 'printf "%s\n" "$text" | grep -q -- "$word"'
    done
fi

prefix=$(mktemp -d /tmp/kelvor-install.XXXXXX)
cmake --install "$build" --prefix "$prefix" --component host >/dev/null 2>&1
check "kelvor installed in bin" '[ -x "$prefix/bin/kelvor" ]'
check "its manual page in share/man/man1" '[ -f "$prefix/share/man/man1/kelvor.1" ]'
check "the installed kelvor runs" '"$prefix/bin/kelvor" --version | grep -q "^kelvor 1.3"'
rm -rf "$prefix"
exit $fail
