#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the logs of real TeX tools that the digest tests read, from the sources in this folder,
# in a temporary copy so that only the logs come back (needs TeX Live's Japanese packages,
# latexmk and biber; the tests only read the committed logs):
#   wrapped.log     platex -file-line-error over chapters whose paths TeX breaks at 79 bytes: at
#                   the colon, inside the line number, inside the name; and a wrapped warning
#   uplatex.log     uplatex on a Japanese source with an error in a Japanese-named chapter
#   platex-japanese.log  the same with platex, which writes that name in EUC-JP
#   pbibtex.blg     pbibtex on citations of a missing entry and an entry with a syntax error
#   mendex.ilg      mendex on an index with an incomplete entry and unmatched ranges
#   makeindex.ilg   makeindex on the same index
#   biber.blg       biber on the same citations through biblatex, stopped by the syntax error
#   biber-clean.blg biber on a missing entry and an article without its journal
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/src/." "$work/"
cd "$work"
run() { "$@" >/dev/null 2>&1 || true; }

run platex -interaction=nonstopmode -file-line-error wrapped.tex
cp wrapped.log "$here/wrapped.log"

run uplatex -interaction=nonstopmode -file-line-error uplatex.tex
cp uplatex.log "$here/uplatex.log"
run platex -interaction=nonstopmode -file-line-error platex-japanese.tex
cp platex-japanese.log "$here/platex-japanese.log"

run platex -interaction=nonstopmode cites.tex
run pbibtex cites
cp cites.blg "$here/pbibtex.blg"

run mendex -l index.idx
cp index.ilg "$here/mendex.ilg"
run makeindex index.idx
cp index.ilg "$here/makeindex.ilg"

run pdflatex -interaction=nonstopmode biblatex.tex
run biber biblatex
cp biblatex.blg "$here/biber.blg"
run pdflatex -interaction=nonstopmode biblatex-clean.tex
run biber biblatex-clean
cp biblatex-clean.blg "$here/biber-clean.blg"
