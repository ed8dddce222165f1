#!/usr/bin/env bash
# Every effect the frames tool lists has a frame in the gallery's table
# (docs/gallery.txt) and a line "- **Name** ..." in the README.
# Usage: gallery_coverage.sh FRAMES_TOOL SOURCE_ROOT
set -euo pipefail
frames="$1"
root="$2"
names="$("$frames" --list)"
[[ -n "$names" ]] || { echo "the frames tool lists no effect" >&2; exit 1; }
status=0
while read -r name; do
    if ! grep -Eq "^${name}[[:space:]]" "$root/docs/gallery.txt"; then
        echo "docs/gallery.txt has no frame for $name" >&2
        status=1
    fi
    if ! grep -Fq -- "- **$name** " "$root/README.md"; then
        echo "README.md has no line \"- **$name** ...\"" >&2
        status=1
    fi
done <<<"$names"
exit $status
