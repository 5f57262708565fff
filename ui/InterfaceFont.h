// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

// The font of every window: MS PGothic where installed, else the closest Japanese face, 12 px.
QFont InterfaceFont();
