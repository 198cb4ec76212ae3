#pragma once
// GPlugCommandHandler: an outside component's ICommandHandler as an entry of
// the command manager's handler list. It holds one reference on the
// interface.
//
// "Interpret" and "CanInterpret" become performCommand (checkOnly 0 or 1):
// 0 gives 1, 4 gives -1, anything else 0. "EditorCanInterpret" asks the
// handler's IEditorCommandHandler: 0 from canInterpret gives 1.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/commands/iactionmanager.h"

class GPlugCommandHandler : public CmObject
{
    CM_DECLARE_CLASS(GPlugCommandHandler, CmObject)
public:
    GPlugCommandHandler() = default;
    explicit GPlugCommandHandler(ICommandHandler* handler) : handler(CmRef<ICommandHandler>::retain(handler)) {}
    // Another wrapper around the same interface, with its own reference.
    GPlugCommandHandler(const GPlugCommandHandler& other) = default;
    GPlugCommandHandler& operator=(const GPlugCommandHandler&) = delete;

    ICommandHandler* getHandler() const { return handler.get(); }
    int32_t handleMessage(FMessage* message) override;

private:
    CmRef<ICommandHandler> handler;
};
