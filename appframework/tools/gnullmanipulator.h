#pragma once
// GNullManipulator: tracks nothing and performs nothing; it only reports
// whether the click was handled. A tool returns one after doing the click's
// work itself (selecting, opening, starting a drag). It is its own finish
// handler, so the viewer hears the handled flag through interpret.

#include "appframework/tools/ginterpreter.h"
#include "appframework/tools/gmanipulator.h"

class GNullManipulator : public GManipulator, public GInterpreter
{
    CM_DECLARE_CLASS_COMMON(GNullManipulator, GManipulator)
public:
    explicit GNullManipulator(bool handled);
    // The copy is its own finish handler, as every null manipulator is.
    GNullManipulator(const GNullManipulator& other) : GManipulator(other), GInterpreter() { finishHandler = this; }
    CmObject* clone() const override { return new GNullManipulator(*this); }

    bool perform() override { return isHandled(); }
    bool interpret(GManipulator*) override { return isHandled(); }
    bool isHandled() const { return phase > 0; }
};
