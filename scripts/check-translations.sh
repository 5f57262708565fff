#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Part of the lint gate: every text of the windows has its English translation, finished, in
# translations/tessaro_en.ts. lupdate reads the sources into a copy of that file, so that a text
# added or changed in the code shows there as unfinished and a text gone as vanished; any such
# entry, an empty translation, or a Japanese string in ui/ or platform/qt/ that is not a
# translated text (outside tr() or QCoreApplication::translate()) fails the check.
# With --update it writes lupdate's result into the repository's file instead (new texts then
# wait there, unfinished, for their translation).
set -euo pipefail
cd "$(dirname "$0")/.."

ts=translations/tessaro_en.ts
sources=(ui platform/qt)
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
update() {
    "$lupdate" "${sources[@]}" -extensions cpp,h -locations none -no-obsolete -silent \
        -source-language ja -target-language en -ts "$1" >/dev/null
}

if [ "${1:-}" = "--update" ]; then
    update "$ts"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/tessaro_en.ts"
# Without -no-obsolete here: a text gone from the code stays, marked vanished, and fails.
"$lupdate" "${sources[@]}" -extensions cpp,h -locations none -silent \
    -source-language ja -target-language en -ts "$work/tessaro_en.ts" >/dev/null

python3 - "$work/tessaro_en.ts" "${sources[@]}" <<'PYTHON'
import pathlib, re, sys
import xml.etree.ElementTree as ET

faults = []
known = set()
for context in ET.parse(sys.argv[1]).getroot().iter("context"):
    name = context.findtext("name")
    for message in context.iter("message"):
        source = message.findtext("source") or ""
        known.add(source)
        translation = message.find("translation")
        state = translation.get("type")
        if state == "unfinished":
            faults.append(f"{name}: no finished English translation: {source!r}")
        elif state in ("vanished", "obsolete"):
            faults.append(f"{name}: translated text no longer in the code: {source!r}")
        elif not (translation.text or "").strip() and source.strip():
            faults.append(f"{name}: empty English translation: {source!r}")

# Japanese in a string literal that lupdate did not take is a text nobody translates. A literal
# that is no text (a font's family name) says so with "// not translated:" on its line or the
# line above.
japanese = re.compile(r"[\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef]")
literal = re.compile(r'"((?:[^"\\]|\\.)*)"')
for folder in sys.argv[2:]:
    for path in sorted(pathlib.Path(folder).rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        lines = path.read_text(encoding="utf-8").splitlines()
        for number, line in enumerate(lines, 1):
            code = line.split("//", 1)[0] if not line.lstrip().startswith("//") else ""
            if "// not translated:" in line + (lines[number - 2] if number > 1 else ""):
                continue
            for escaped in literal.findall(code):
                text = re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m[1], m[1]), escaped)
                # A literal is a whole text, or a line of one written as adjacent literals.
                whole = text in known or (
                    text.endswith("\n") and any(text in source for source in known))
                if japanese.search(text) and not whole:
                    faults.append(f"{path}:{number}: Japanese text outside the translation: "
                                  f"{text!r}")

for fault in faults:
    print(f"translations: {fault}")
if faults:
    print("translations: FAILED: translate in translations/tessaro_en.ts "
          "(scripts/check-translations.sh --update adds new texts there)")
    sys.exit(1)
print(f"translations: {len(known)} texts, each with its English translation")
PYTHON
