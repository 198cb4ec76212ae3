#pragma once
// IFocusOrder: what a container view may offer (through queryInterface) to
// decide itself where the keyboard focus goes next among its descendants.
// The platform controller asks the focus view's ancestors, nearest first,
// whenever Tab or an arrow key moves the focus; the first answer other
// than null decides. Interfaces here are not counted: the view answers
// itself without a reference.

#include "base/object/funknown.h"

class UView;

class IFocusOrder : public FUnknown
{
public:
    // The view after (forward) or before current; kNoFocusView to take the
    // focus away; null to leave the choice to the default order.
    virtual UView* getNextFocusView(UView* current, bool forward) = 0;

    static UView* const kNoFocusView;
    static const FUID iid;

protected:
    ~IFocusOrder() = default;
};
