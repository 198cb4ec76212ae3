#pragma once
// FControllerList: a controller made of named sub-controllers, so that a skin
// can name a sub-controller, or with path lookup one nested inside another by
// a dotted path ("topEditor.panels"), and so that one message reaches every
// sub-controller. The list has no values of its own (getValue is null) and
// asks no entry for one; the other operations keep the interface defaults.
//
// Each entry retains its controller and releases it when the entry goes; the
// list owns its entries.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "gui/values/interfaces/icontroller.h"

class FControllerEntry;

class FControllerList : public IController
{
public:
    FControllerList();
    // The same controllers under the same names, each retained once more by
    // the copy's own entries, and the same path lookup; the copy is not
    // dispatching.
    FControllerList(const FControllerList& other);
    FControllerList& operator=(const FControllerList&) = delete;
    ~FControllerList() override = default;

    // Appends an entry under a copy of the name (several entries may share a
    // name: lookups find the first); returns the controller.
    IController* addController(const char* name, IController* controller);
    // Drops the first entry holding this very controller, which releases it;
    // nothing when none does.
    void removeController(IController* controller);
    // Null outside 0 ... count - 1.
    IController* getControllerAt(int32_t index) const;
    int32_t getCount() const { return entries.getCount(); }

    // With path lookup a name holding "." is first resolved piece by piece.
    void setPathLookup(bool state) { pathLookup = state; }
    bool isPathLookup() const { return pathLookup; }

    // Asks the entries in order: 1 ends the walk at once; 2 is remembered and
    // the walk goes on, giving 2 at the end; 0 when all answered 0. A message
    // sent through the list while it is dispatching one gets 0.
    int32_t handleMessage(FMessage* message) override;
    UValue* getValue(const char*) override { return nullptr; }
    // Null for null or "". With path lookup and a dotted name: each piece
    // (trimmed, empty pieces dropped) resolved with getSubController on the
    // controller found so far, starting with this list; when a piece fails,
    // or there is none, the whole text is looked up instead. Otherwise the
    // controller of the first entry whose name equals the text in the
    // program's default case mode.
    IController* getSubController(const char* name) override;

private:
    FControllerEntry* entryAt(int32_t index) const;
    IController* findByPath(const char* path);

    CmLinkedList entries;
    bool pathLookup = false;
    bool dispatching = false;
};
