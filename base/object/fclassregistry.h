#pragma once

#include "base/containers/trees/cmtbtree.h"
#include "base/object/fclassrecord.h"

// The one process-wide registry of class records, sorted by class name.
//
// The first record that registers creates it, so the order in which source
// files initialise does not matter. It holds the records without owning them.
// It takes no lock: records register during static initialisation, after
// which the registry is only read. Deleting it (at shut-down) clears the
// global pointer; lookups then find nothing.
class FClassRegistry
{
public:
    // Element of the sorted tree: equal and ordered by strcmp of the class
    // names; a wrapper without a record equals nothing.
    struct FClassWrapper
    {
        const FClassRecord* record = nullptr;

        bool operator==(const FClassWrapper& other) const;
        bool operator<(const FClassWrapper& other) const;
    };

    // Creates an empty registry and makes it the process-wide one.
    FClassRegistry();
    FClassRegistry(const FClassRegistry&) = delete;
    FClassRegistry& operator=(const FClassRegistry&) = delete;
    // Clears the process-wide pointer when it names this registry.
    virtual ~FClassRegistry();

    // The process-wide registry, or null before the first registration and
    // after it was deleted.
    static FClassRegistry* getInstance();
    // Adds a record to the process-wide registry, creating it when needed.
    static void registerRecord(const FClassRecord* record);

    // A record with a name already present is stored as well; class names are
    // required to be unique.
    bool addClass(const FClassRecord* record);
    // Removes the first record with the same name; false when none.
    bool removeClass(const FClassRecord* record);
    // The record named exactly (case-sensitive) className, or null.
    const FClassRecord* findClass(const char* className) const;
    // A new instance of the named class, or null when the name is unknown or
    // the class cannot be created by name. The base class is not checked.
    CmObject* createInstance(const char* className) const;

    const CmTBTree<FClassWrapper>& getClasses() const { return classes; }

private:
    CmTBTree<FClassWrapper> classes{3};
};
