#pragma once

#include "base/object/cmobject.h"

struct FHookLists;

// The main start-up work. Each hook has a name and may name the initializer
// that must have run before it; runInitializers calls them in dependency
// order, and the first that returns false abandons start-up.
//
//     static FInitializer keys(&setUpKeyCommands, "KeyCommands", "GApplication");
class FInitializer : public CmObject
{
    CM_DECLARE_CLASS(FInitializer, CmObject)
public:
    using Function = bool (*)();

    // A hook without function that joins no list (made by name).
    FInitializer() : function(nullptr), name(nullptr), predecessor(nullptr) {}
    // Joins the global initializer list. `predecessor` may be null.
    FInitializer(Function function, const char* name, const char* predecessor);
    FInitializer(Function function, const char* name, const char* predecessor, FHookLists& lists);
    // A copy has the same fields and joins no list.
    FInitializer(const FInitializer& other)
        : CmObject(other), function(other.function), name(other.name), predecessor(other.predecessor)
    {
    }

    // Name order against another initializer (by the predecessor names where
    // there are any); no run order depends on it.
    int32_t compare(const CmObject& other) const override;

    bool call() const { return function && function(); }
    const char* getName() const { return name; }
    const char* getPredecessor() const { return predecessor; }

    // Leaves the lists it joined.
    ~FInitializer() override;

private:
    Function function;
    const char* name;
    const char* predecessor;
    // The set this hook joined; null for a copy or one made by name.
    FHookLists* joined = nullptr;
};

// Sets initializersRan, then calls the initializers: a hook without
// predecessor at once, one with a predecessor once that has run. Hooks put
// off in one pass are tried again in the next; when a pass can run none of
// them (a missing or circular predecessor), the rest run in list order
// ("forced mode"). The first hook that returns false ends the run with
// false. The list is deleted in any case.
bool runInitializers();
bool runInitializers(FHookLists& lists);
void discardInitializers();
void discardInitializers(FHookLists& lists);
