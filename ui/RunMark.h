// SPDX-License-Identifier: MIT
#pragma once

#include "RunProgress.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QColor;
class QPainter;

// How the window's last run is going, as its tooltip tells it: "実行中", "成功 — 1.2 秒",
// "成功 (警告 3) — 1.2 秒", "失敗 (終了コード 12) — 1.2 秒"; empty when there is nothing to tell.
QString RunStateText(const RunProgress& progress);

// The run mark's square in a client area of the given size: in the top right corner inside the
// active frame ring with a pixel to spare, 12 pixels wide, smaller (down to 6) where the text
// lines would otherwise come within a pixel of it; in the bottom right corner instead when a
// title of several lines leaves more room there.
QRect RunMarkRect(const QSize& client, const QList<QRect>& textLines);

// Draws the mark for state (nothing for None) into square: a badge in the state's colour with a
// symbol (an hourglass while running, a tick after a success, a warning triangle after a success
// whose log holds warnings, a cross after a failure), outlined to stand out from background.
void DrawRunMark(QPainter& painter, const QRect& square, RunProgress::State state,
                 const QColor& background);
