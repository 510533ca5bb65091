#!/bin/bash
# Renders the first pages of a book as a reader shows them, and keeps three
# for the documentation: the cover, the title page and the first chapter.
#   render_pages.sh BOOK.epub OUTDIR
# Needs mutool (Debian package mupdf-tools).
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 BOOK.epub OUTDIR" >&2
    exit 2
fi
book=$1
out=$2
mkdir -p "$out"
pages=$(mktemp -d)
trap 'rm -rf "$pages"' EXIT
mutool draw -q -r 80 -o "$pages/page-%d.png" "$book" 1-6
cp "$pages/page-1.png" "$out/book_cover.png"
cp "$pages/page-2.png" "$out/book_title_page.png"
cp "$pages/page-3.png" "$out/book_chapter.png"
echo "$out/book_cover.png $out/book_title_page.png $out/book_chapter.png"
