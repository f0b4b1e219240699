#!/bin/bash
# Every shared library of the SDK carries the release's major version in its SONAME
# (lib<name>.so.<major>), the major version that a host compiles against
# (QV_MEDIA_VERSION_MAJOR in qv_media_version.h).
#
# usage: check_sonames.sh READELF VERSION_HEADER LIBRARY...
set -euo pipefail
readelf=$1
header=$2
shift 2

major=$(awk '$1 == "#define" && $2 == "QV_MEDIA_VERSION_MAJOR" {print $3}' "$header")
[[ "$major" =~ ^[0-9]+$ ]] || { echo "no major version in $header" >&2; exit 1; }
for library in "$@"; do
    name=$(basename "$library")
    name=${name%%.so*}
    soname=$(LC_ALL=C "$readelf" -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    if [[ "$soname" != "$name.so.$major" ]]; then
        echo "$library: SONAME '$soname', not $name.so.$major" >&2
        exit 1
    fi
done
echo "$# libraries, each named for major version $major"
