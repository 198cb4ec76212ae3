#pragma once
// GCommandValue: a two-state value whose controller is a command, so that a
// control that edits the value (a notifying set) runs the command's update.
// The value does not own its command: the command outlives the value or is
// replaced with setController first.

#include "gui/values/uvalue.h"

class GCommandValue : public UValue
{
    CM_DECLARE_CLASS(GCommandValue, UValue)
public:
    // Finds a command by category and name; null when there is none.
    using CommandLookup = CmObject* (*)(const char* category, const char* name);

    // A non-null command becomes the controller (not owned, tag 0).
    explicit GCommandValue(CmObject* command = nullptr);
    // The command found by the registered lookup, when there is one.
    GCommandValue(const char* category, const char* name);
    GCommandValue(const GCommandValue& other) = default;

    // The controller when it is a command (a kind of "GCommand"), else null.
    CmObject* getCommand();

    // The command framework registers its lookup at start-up (null removes
    // it); returns the one registered before. Without one no command is found.
    static CommandLookup setCommandLookup(CommandLookup lookup);
};
