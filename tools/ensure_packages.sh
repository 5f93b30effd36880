#!/bin/sh
# Installs the Debian packages named on the command line that are missing,
# with apt-get (through sudo when not root); stops with their exact names
# when it cannot.
missing=""
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then SUDO=""; elif command -v sudo >/dev/null; then SUDO="sudo"; else SUDO="none"; fi
if [ "$SUDO" != none ] && command -v apt-get >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  if $SUDO apt-get install -y -q $missing </dev/null ||
     { $SUDO apt-get update -q </dev/null && $SUDO apt-get install -y -q $missing </dev/null; }; then
    exit 0
  fi
fi
echo "Missing Debian packages; install them with:" >&2
echo "  sudo apt-get install$missing" >&2
exit 1
