// SPDX-License-Identifier: MIT
#include "InterfaceFont.h"

#include <QStringList>

QFont InterfaceFont() {
    QFont font;
    // not translated: the family names of fonts
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic")});
    font.setPixelSize(12);
    return font;
}
