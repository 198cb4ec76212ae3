#pragma once
// IApplicationServices: what an edit controller needs of the stand-alone
// application object, which lives above this folder. The application
// installs itself while it exists; without one (in the plug-in) get answers
// null and edit controllers keep their action processor to themselves and
// make their context menus without the application's command items.
//
// Main (GUI) thread only.

#include <cstdint>

class CmObject;
class GActionProcessorBase;
class UCommandMenuItem;
class UMenu;

class IApplicationServices
{
public:
    // The controller became active: processor (null when it goes away)
    // becomes the one Undo and Redo work on.
    virtual void activate(GActionProcessorBase* processor) = 0;
    // A command item for (category, name) inserted into menu at index (a
    // negative index appends), for a context sub-menu; null when the command
    // cannot be made.
    virtual UCommandMenuItem* insertMenuItem(UMenu* menu, const char* category, const char* name, const char* title,
                                             int32_t index, int32_t flags, CmObject* target) = 0;

    // The installed services, or null.
    static IApplicationServices* get();
    // Installs services (null removes them); answers the ones before.
    static IApplicationServices* install(IApplicationServices* services);

protected:
    ~IApplicationServices() = default;
};
