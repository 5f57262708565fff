#pragma once

#include "ScreenInfo.h"

class QtScreenInfo final : public ScreenInfo {
public:
    QRect ScreenGeometry() const override;
    QRect WorkArea() const override;
};
