/*
 * Keeps the process-wide list of archive handlers and searches it by file type. Registration
 * appends, so the search runs oldest first and an earlier handler hides a later one of an equal
 * type.
 */
#include "io/filesystem/vfs/fvfshandler.h"

#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"

CM_DEFINE_CLASS(FVfsHandler, CmObject)

namespace
{

CmLinkedList& handlers()
{
    // The list owns its handlers but is itself left on the heap and not destroyed, so
    // handlersCleanup can still empty it at unload whatever the order of static destruction.
    static CmLinkedList* list = []
    {
        auto* made = new CmLinkedList;
        made->setOwnership(CmContainer::kOwned);
        return made;
    }();
    return *list;
}

// Releases the handlers when the library unloads.
struct HandlersCleanup
{
    ~HandlersCleanup() { FVfsHandler::removeAll(); }
} handlersCleanup;

}  // namespace

bool FVfsHandler::registerHandler(FFileType* fileType, Factory factory)
{
    handlers().add(new FVfsHandler(fileType, factory));
    return true;
}

FVfsHandler* FVfsHandler::findHandler(const FFileType& fileType)
{
    CmIterator* iterator = handlers().newIterator();
    FVfsHandler* found = nullptr;
    while (CmObject* element = iterator->next())
    {
        auto* handler = static_cast<FVfsHandler*>(element);
        if (handler->fileType && handler->fileType->isEqual(fileType))
        {
            found = handler;
            break;
        }
    }
    delete iterator;
    return found;
}

void FVfsHandler::removeAll()
{
    handlers().removeAll();
}

int32_t FVfsHandler::countHandlers()
{
    return handlers().getCount();
}
