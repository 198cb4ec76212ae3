#pragma once

#include "base/object/cmobject.h"

struct FHookLists;

// Work at the start of the application's post-start phase, after a
// successful start-up, in the order the hooks were made; the first hook that
// returns false stops the chain.
//
// It answers the class tests with "FPostInitializer" but keeps CmObject's
// class record.
class FPostInitializer : public CmObject
{
public:
    using Function = bool (*)();

    // Joins the global post-initializer list. `value` is kept with the hook
    // (and copied by clone) for its owner; no operation reads it.
    FPostInitializer(Function function, void* value);
    FPostInitializer(Function function, void* value, FHookLists& lists);
    // A copy has the same fields and joins no list.
    FPostInitializer(const FPostInitializer& other);

    const char* getClassName() const override { return "FPostInitializer"; }
    bool isClass(const char* name) const override;
    bool isKindOf(const char* name) const override;
    CmObject* clone() const override { return new FPostInitializer(*this); }

    bool call() const { return function && function(); }
    void* getValue() const { return value; }

    // Leaves the lists it joined.
    ~FPostInitializer() override;

private:
    Function function;
    void* value;
    // The set this hook joined; null for a copy or one made by name.
    FHookLists* joined = nullptr;
};

bool runPostInitializers();
bool runPostInitializers(FHookLists& lists);
void discardPostInitializers();
void discardPostInitializers(FHookLists& lists);
