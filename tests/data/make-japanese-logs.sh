#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the Japanese log fixtures from japanese.txt (UTF-8) with iconv: the same log in EUC-JP,
# Shift-JIS and ISO-2022-JP, and a UTF-8 log whose file names pTeX wrote in EUC-JP.
# failing.log is pLaTeX's own log of failing.tex (platex -interaction=nonstopmode failing.tex).
set -euo pipefail
cd "$(dirname "$0")"
iconv -f UTF-8 -t EUC-JP japanese.txt >euc-jp.log
iconv -f UTF-8 -t SHIFT_JIS japanese.txt >shift-jis.log
iconv -f UTF-8 -t ISO-2022-JP japanese.txt >iso-2022-jp.log
{
    sed -n 1p japanese.txt
    sed -n 2p japanese.txt | iconv -f UTF-8 -t EUC-JP
    echo "./表計算ソフトの論文.tex:6: Undefined control sequence." | iconv -f UTF-8 -t EUC-JP
    sed -n 4,9p japanese.txt
} >mixed-utf8-euc-jp.log
