// SPDX-License-Identifier: MIT
#include "UnitSub.h"

#include "SchemeColor.h"
#include "UnitMain.h"

// The owner is not made the Qt parent: the window manager would then stack a secondary window
// with the main window, while each button window must be stacked on its own.
TSubForm::TSubForm(TMainForm* owner, int number)
    : TStdForm(nullptr, number, owner->PlaceToSave().x(),
               owner->PlaceToSave().y() + number * owner->OuterRect().height()) {}

void TSubForm::SetColorCode(int code) {
    TStdForm::SetColorCode(code);
    SetBackgroundColor(ToQColor(ColorSchemes[static_cast<size_t>(ColorCode)].secondaryBackground));
}
