#!/usr/bin/env bash
# Makes the fuzz targets' seeds from the issues a build makes, issue #13 and the test issue:
# one folder a kind of input (scripts/fuzz says which target reads which).
# Usage: fuzz/make_seeds.sh SEEDS SOURCE BUILD
set -euo pipefail
out=$1
src=$2
build=$3
edge=$src/tests/fixtures/edge-issue
pictures13=$build/gen/issue13/pictures
rm -rf "$out"
mkdir -p "$out"/{packed,articles,pictures,modules,manifests,texts,issues}

# Each stream of the stores as packed, and unpacked by kind; the built-in backgrounds.
"$build/fuzz/qz13-fuzz-seeds-13" "$build/gen/issue-13/store.bin" "$out" issue13
"$build/fuzz/qz13-fuzz-seeds-edge" "$build/gen/issue-edge/store.bin" "$out" edge
cp "$build"/gen/issue13/music/*.mod "$out/modules/"
cp "$src/issue/manifest.txt" "$out/manifests/issue13"
cp "$edge/manifest.txt" "$out/manifests/edge"
for f in "$src"/issue/articles/*/* "$edge"/articles/* "$src/issue/credits.txt" "$edge/credits.437"; do
    cp "$f" "$out/texts/$(basename "$(dirname "$f")")-$(basename "$f")"
done

# Whole issue folders for the packer, its files joined by the marker fuzz_packer cuts at: the
# manifest with its paths pointed at one file of each kind, then an article in UTF-8 and one in
# code page 437, a picture, the background and the credits.
issue_input() {  # manifest utf8-article cp437-article picture background credits
    {
        sed -E -e 's|^(background[[:space:]]+).*|\1g.pcx|' -e 's|pictures/[^[:space:]]+|p.pcx|' \
            -e 's|articles/[^[:space:]]+\.437|b.437|' -e 's|articles/[^[:space:]]+|a.txt|' \
            -e 's|^(credits[[:space:]]+).*\.437$|\1c.437|' -e 's|^(credits[[:space:]]+).*\.txt$|\1c.txt|' \
            -e '/^module/d' "$1"
        for f in "${@:2}"; do
            printf '\0--qz13-part--\0'
            cat "$f"
        done
    }
}
issue_input "$src/issue/manifest.txt" "$src/issue/articles/hirek/roviden.txt" "$edge/articles/dollar.437" \
    "$pictures13/copper.pcx" "$pictures13/background.pcx" "$src/issue/credits.txt" >"$out/issues/issue13"
issue_input "$edge/manifest.txt" "$edge/articles/husz.txt" "$edge/articles/cr-dollar.437" \
    "$build/gen/edge-issue/pictures/np-320x200.pcx" "$pictures13/background.pcx" "$edge/credits.437" \
    >"$out/issues/edge"
