#pragma once
// Sends a command to an editor as the toolkit does for a key stroke or a
// menu-bar choice: an "Interpret" message carrying the action. True when
// the editor handled it.

#include "base/messaging/fmessage.h"
#include "base/object/cmobject.h"
#include "gui/commands/gaction.h"

inline bool sendInterpretMessage(CmObject* editor, const char* category, const char* name)
{
    GAction action(category, name);
    FMessage message("Interpret");
    message.setObject("Action", &action, 0);
    return editor->handleMessage(&message) == 1;
}
