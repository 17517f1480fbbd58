#!/usr/bin/env bash
# The layer check passes on this tree and names every crossing in a small
# tree that crosses each layer once.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fixture=$root/tests/fixtures/layers

"$root/scripts/check-layers" "$root"

if found=$("$root/scripts/check-layers" "$fixture" 2>/dev/null); then
    echo "the check passed a tree whose includes cross layers" >&2
    exit 1
fi
diff -u "$fixture/expected.txt" <(printf '%s\n' "$found")
