#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The lint gate: every C++ source and header of the project must be formatted as .clang-format
# says, and clang-tidy must find nothing with the checks of .clang-tidy in any project source,
# compiled as the lint build compiles it (build/lint; the fuzz targets as build/fuzz does), and
# every text of the windows must have its English translation (scripts/check-translations.sh).
# Prints each finding and exits non-zero when there is one. Given files (paths from the repository
# root), it checks only those.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
folders=(app bench core fuzz platform runner tests ui)
# Diagnostics in headers count only for the project's own headers, not Qt's or the build's.
project_headers="^$PWD/($(IFS='|'; echo "${folders[*]}"))/"

if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -d '' files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) \
                            -print0 | sort -z)
fi
mapfile -d '' sources < <(printf '%s\0' "${files[@]}" | grep -z '\.cpp$')

status=0

# Every source, script and build file names its licence in its first lines.
unlicensed=$(git ls-files -z -- '*.cpp' '*.h' '*.py' '*.sh' '*.cmake' 'CMakeLists.txt' \
                 '*/CMakeLists.txt' .ci/run |
             xargs -0 -r awk 'FNR == 1 { found = 0 } FNR <= 2 && /SPDX-License-Identifier: MIT/ {
                 found = 1 } FNR == 2 && !found { print FILENAME }')
if [ -n "$unlicensed" ]; then
    printf '%s\n' "$unlicensed"
    echo "lint: licence FAILED: the files above lack an SPDX line (SPDX-License-Identifier: MIT) in their first two lines"
    status=1
fi

echo "lint: clang-format on ${#files[@]} files"
if ! clang-format --dry-run -Werror "${files[@]}"; then
    echo "lint: clang-format FAILED: the files above are not formatted (clang-format -i <file>)"
    status=1
fi

# The window tests include their own moc output, so the lint build needs moc's files; running
# moc directly spares building the libraries that the build's moc targets wait for.
cmake --preset lint >/dev/null
find build/lint -name AutogenInfo.json -print0 |
    xargs -0 -P "$jobs" -I{} cmake -E cmake_autogen {} Debug
cmake --preset fuzz >/dev/null

# One clang-tidy per source, side by side; each one's findings are printed together.
tidy_one() {
    local database=build/lint findings
    if [[ $1 == fuzz/* ]]; then
        database=build/fuzz
    fi
    if ! findings=$(clang-tidy -p "$database" --quiet --header-filter="$project_headers" "$1" 2>&1)
    then
        printf '%s\n' "$findings"
        return 1
    fi
}
export -f tidy_one
export project_headers

echo "lint: clang-tidy on ${#sources[@]} sources"
if [ ${#sources[@]} -gt 0 ] &&
    ! printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$jobs" bash -c 'tidy_one "$1"' _; then
    echo "lint: clang-tidy FAILED: see the findings above (checks in .clang-tidy)"
    status=1
fi

# Every text of the windows has its English translation (whatever files were given).
echo "lint: translations"
if ! scripts/check-translations.sh; then
    echo "lint: translations FAILED: see the texts above"
    status=1
fi

[ "$status" -eq 0 ] && echo "lint: clean"
exit "$status"
