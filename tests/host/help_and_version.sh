#!/bin/sh
# The host kelvor's --help and --version: status 0, their text on standard
# output, nothing else, and no terminal needed.
kelvor=${1:?usage: help_and_version.sh KELVOR}
fail=0
check() { if eval "$2"; then echo "ok    $1"; else echo "FAIL  $1"; fail=1; fi; }

help=$("$kelvor" --help </dev/null 2>/tmp/kelvor-help-err.$$); status=$?
check "--help ends with status 0" '[ $status -eq 0 ]'
check "--help gives the usage line" 'printf "%s\n" "$help" | head -1 | grep -q "^Usage: kelvor PORT SPEED"'
check "--help names the direct forms" 'printf "%s\n" "$help" | grep -q "kelvor g /" && printf "%s\n" "$help" | grep -q "kelvor p /"'
check "--help tells how to attach a port" 'printf "%s\n" "$help" | grep -q "KELVOR_COM1 .. KELVOR_COM4" && printf "%s\n" "$help" | grep -q "tcp:HOST:PORT"'
check "--help writes nothing to standard error" '[ ! -s /tmp/kelvor-help-err.$$ ]'
check "--help lines fit 80 columns" '[ "$(printf "%s\n" "$help" | awk "length > 79" | wc -l)" -eq 0 ]'

version=$("$kelvor" --version </dev/null); status=$?
check "--version ends with status 0" '[ $status -eq 0 ]'
check "--version gives the program and its version" '[ "$version" = "kelvor 1.3 (host front end: KELVOR on a simulated PC)" ]'

# A failed write is a failure: status 1 and a message on standard error.
if [ -w /dev/full ]; then
    for option in --help --version; do
        "$kelvor" $option >/dev/full 2>/tmp/kelvor-help-err.$$; status=$?
        check "$option to a full device ends with status 1" '[ $status -eq 1 ]'
        check "$option to a full device says why on standard error" \
            'grep -q "^kelvor: cannot write the .*: No space left on device" /tmp/kelvor-help-err.$$'
    done
fi
rm -f /tmp/kelvor-help-err.$$
exit $fail
