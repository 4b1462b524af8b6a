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
# The background is the smallest a packer takes, 640 x 480 in one colour, black, with the menu's
# text colours white: the issue's own would make every run four times as long, and the pictures'
# targets have it among their seeds.
small_background() {
    printf '\x0a\x05\x01\x08\x00\x00\x00\x00\x7f\x02\xdf\x01\x48\x00\x48\x00'
    head -c 48 /dev/zero
    printf '\x00\x01\x80\x02\x01\x00'
    head -c 58 /dev/zero
    local row
    row=$(printf '\\xff\\x00%.0s' {1..10})'\xca\x00'
    for _ in {1..480}; do printf "$row"; done
    printf '\x0c'
    head -c 759 /dev/zero
    printf '\xff%.0s' {1..9}
}
small_background >"$out/background.pcx"
# Issue #13's manifest keeps its first section; the others' entries are empty, as most of the
# test issue's are, since every title costs a run time.
awk '/^section/ { ++n } n > 1 && /^ *(text|article|picture|inert) / { print "  empty"; next } 1' \
    "$src/issue/manifest.txt" >"$out/manifest13"
issue_input "$out/manifest13" "$src/issue/articles/hirek/roviden.txt" "$edge/articles/dollar.437" \
    "$pictures13/copper.pcx" "$out/background.pcx" "$src/issue/credits.txt" >"$out/issues/issue13"
issue_input "$edge/manifest.txt" "$edge/articles/husz.txt" "$edge/articles/cr-dollar.437" \
    "$build/gen/edge-issue/pictures/np-320x200.pcx" "$out/background.pcx" "$edge/credits.437" \
    >"$out/issues/edge"
rm "$out/background.pcx" "$out/manifest13"
