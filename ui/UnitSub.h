// SPDX-License-Identifier: MIT
#pragma once

#include "UnitStd.h"

class TMainForm;

// A secondary button window (numbers 1 to 5), placed by default in a column below the main
// window.
class TSubForm : public TStdForm {
    Q_OBJECT

public:
    TSubForm(TMainForm* owner, int number);

    void SetColorCode(int code) override;
};
