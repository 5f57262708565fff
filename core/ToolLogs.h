// SPDX-License-Identifier: MIT
#pragma once

#include "TexLog.h"

#include <string_view>

// What a line of the log of a tool that runs beside TeX says.

// BibTeX, pBibTeX, upBibTeX (.blg): an error ends "---line 3 of file refs.bib" (on its line or the
// next) or "---while reading file paper.aux"; a warning starts "Warning--".
TexLineKind ClassifyBibtexLine(std::string_view line);
// Biber (.blg): "[12] Utils.pm:209> ERROR - ...", "[12] Biber.pm:131> WARN - ...".
TexLineKind ClassifyBiberLine(std::string_view line);
// makeindex, mendex, upmendex (.ilg): "!! Input index error (file = x.idx, line = 3):",
// "## Warning (input = x.idx, line = 5; output = x.ind, line = 10):", mendex's
// "Making index file.Warning: Unmatched range opening operator '(',alpha.".
TexLineKind ClassifyMakeindexLine(std::string_view line);
