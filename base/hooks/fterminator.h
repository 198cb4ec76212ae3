#pragma once

#include "base/object/cmobject.h"

struct FHookLists;

// Shut-down work, run only when the initializers were run, every hook in the
// order it was made whatever the others return.
class FTerminator : public CmObject
{
    CM_DECLARE_CLASS(FTerminator, CmObject)
public:
    using Function = bool (*)();

    // A hook without function that joins no list (made by name).
    FTerminator() : name(nullptr), function(nullptr) {}
    // Joins the global terminator list.
    FTerminator(Function function, const char* name);
    FTerminator(Function function, const char* name, FHookLists& lists);
    // A copy has the same fields and joins no list.
    FTerminator(const FTerminator& other) : CmObject(other), name(other.name), function(other.function) {}

    bool call() const { return function && function(); }
    const char* getName() const { return name; }

    // Leaves the lists it joined.
    ~FTerminator() override;

private:
    const char* name;
    Function function;
    // The set this hook joined; null for a copy or one made by name.
    FHookLists* joined = nullptr;
};

// When the initializers ran: calls every terminator and answers what the
// last one returned (true for none). Otherwise calls none and answers false.
// Without a list: true. The list is deleted in any case.
bool runTerminators();
bool runTerminators(FHookLists& lists);
void discardTerminators();
void discardTerminators(FHookLists& lists);
