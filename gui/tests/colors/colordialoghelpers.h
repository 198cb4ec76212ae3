#pragma once
// What the tests that drive the colour selector dialog share.

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmcast.h"
#include "gui/colors/ucolorselectordialog.h"
#include "gui/controls/ucontrol.h"
#include "gui/values/uvalue.h"

namespace colortest
{

// A press on the dialog's button of that title, as the button reports it.
inline void pressButton(UColorSelectorDialog* dialog, const char* title)
{
    ASSERT_NE(dialog, nullptr);
    for (UView* child = dialog->getFirstChild(); child; child = dialog->getNextSibling(child))
        if (UControl* control = cmCast<UControl>(child))
            if (control->getName().text() && std::string(control->getName().text()) == title)
            {
                control->getValue()->setValueAndNotify(1);
                return;
            }
    ADD_FAILURE() << "no button " << title;
}

}  // namespace colortest
