#pragma once

#include <cstdint>

#include "base/object/cmobject.h"

class CmLinkedList;
struct FHookLists;

// Early start-up work, run in ascending priority before the initializers;
// hooks of equal priority run in the order they were made. The first hook
// that returns false stops the chain; start-up goes on with the initializers all the same.
//
// Declared as a static object:
//     static FPreInitializer zlibHook(&registerZlib, "PZlibCompressor", 0);
//
// It answers the class tests with "FPreInitializer" but keeps CmObject's
// class record.
class FPreInitializer : public CmObject
{
public:
    using Function = bool (*)();

    // Joins the global pre-initializer list.
    FPreInitializer(Function function, const char* name, int32_t priority);
    // Joins the pre-initializer list of `lists`.
    FPreInitializer(Function function, const char* name, int32_t priority, FHookLists& lists);
    // A copy has the same fields and joins no list.
    FPreInitializer(const FPreInitializer& other);

    const char* getClassName() const override { return "FPreInitializer"; }
    bool isClass(const char* name) const override;
    bool isKindOf(const char* name) const override;
    CmObject* clone() const override { return new FPreInitializer(*this); }
    // By priority against another pre-initializer (1 when this one's is
    // greater, -1 when smaller, 0 when equal); CmObject's order otherwise.
    int32_t compare(const CmObject& other) const override;

    bool call() const { return function && function(); }
    const char* getName() const { return name; }
    int32_t getPriority() const { return priority; }

    // Leaves the lists it joined.
    ~FPreInitializer() override;

private:
    void join(FHookLists& lists);
    void insertInto(CmLinkedList*& list);

    Function function;
    const char* name;
    int32_t priority;
    // The set this hook joined; null for a copy or one made by name.
    FHookLists* joined = nullptr;
};

// Runs the pre-initializers of the list in order while each returns true,
// then deletes the list. True when every hook returned true (or there was
// none).
bool runPreInitializers();
bool runPreInitializers(FHookLists& lists);
void discardPreInitializers();
void discardPreInitializers(FHookLists& lists);
