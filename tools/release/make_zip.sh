#!/bin/sh
# Packs the release archive the way DOS users expect one: upper-case 8.3
# names, no folders, every file dated the release date and stored, so that
# the same files always give the same archive, byte for byte.
#
# usage: make_zip.sh ZIP_PROGRAM ZIP DATE STAGE_DIR FILE...
#   FILE... go into the archive in this order, under their own names in
#   upper case; STAGE_DIR is made afresh to hold the dated copies.
set -e
zip_program=$1 zip=$2 date=$3 stage=$4
shift 4

rm -rf "$stage"
mkdir -p "$stage"
names=""
for f in "$@"; do
    name=$(basename "$f" | tr 'a-z' 'A-Z')
    cp "$f" "$stage/$name"
    names="$names $name"
done

# zip stores a file's modification time as a DOS date and time in local
# time; in UTC the archive comes out the same wherever it is built. The
# time of day is the version, 1:30 for 1.3, as DOS releases often did.
export TZ=UTC
touch -d "$date 01:30:00" "$stage"/*

# -X: no Unix extra fields (owners, extended times), -D: no folder
# entries, -k: names and attributes as MS-DOS has them, -0: every file
# stored as it is. Stored entries need only "version 1.0 to extract",
# which the PKUNZIP 1.x of 1989 and 1990 unpacks; deflated ones need 2.0.
rm -f "$zip"
cd "$stage"
# shellcheck disable=SC2086
"$zip_program" -q -X -D -k -0 "$zip" $names
