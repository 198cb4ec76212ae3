#pragma once

#include <cstdint>

class CmObject;

// The static run-time record of one class: its name, the name written into
// attribute archives, its base class's record, instance size, version and a
// function that creates a default instance.
//
// Every record is a static object registered with the class registry before
// any entry point runs, and never freed. Classes declare and define their
// record with the macros of cmobject.h: those records are constant-initialised
// (valid before any dynamic initialiser runs) and registered by a separate
// static Registration, so neither registration order nor the order in which
// source files initialise matters.
//
// Aliases keep old class names creatable. The alias constructor makes the
// alias name create the target class and also makes it the target's
// persistent name. Its target must be a macro-defined record, or a record
// constructed earlier in the same source file.
class FClassRecord
{
public:
    using CreateFunction = CmObject* (*)();

    // Registers the record. `base` and `create` may be null (a root class, a
    // class that cannot be created by name).
    FClassRecord(const char* name, const FClassRecord* base, CreateFunction create, uint16_t instanceSize,
                 uint16_t version);

    // Constant-initialised form: the same record, registered later by a
    // Registration object (see the class macros).
    struct Deferred
    {
    };
    static constexpr Deferred kDeferred{};
    constexpr FClassRecord(Deferred, const char* name, const FClassRecord* base, CreateFunction create,
                           uint16_t instanceSize, uint16_t version)
        : name(name), persistentName(name), base(base), instanceSize(instanceSize), version(version), create(create)
    {
    }

    // Registers a constant-initialised record during static initialisation.
    struct Registration
    {
        explicit Registration(FClassRecord& record);
    };
    // Alias record: `aliasName` creates the target class and becomes the
    // target's persistent name. Registers the alias record.
    FClassRecord(FClassRecord& target, const char* aliasName);

    FClassRecord(const FClassRecord&) = delete;
    FClassRecord& operator=(const FClassRecord&) = delete;

    const char* getName() const { return name; }
    const char* getPersistentName() const { return persistentName; }
    const FClassRecord* getBase() const { return base; }
    uint16_t getInstanceSize() const { return instanceSize; }
    uint16_t getVersion() const { return version; }
    CreateFunction getCreateFunction() const { return create; }

    // Exact, case-sensitive comparison with the class name.
    bool isName(const char* className) const;
    // A new default instance (count 1), or null when the class has no create
    // function.
    CmObject* createInstance() const;
    // True when className is this record's name or that of a record reached
    // through the base pointers.
    bool isKindOf(const char* className) const;

private:
    friend class FClassRegistry;
    // A search probe: carries only a name and is not registered.
    explicit FClassRecord(const char* probeName)
        : name(probeName), persistentName(probeName), base(nullptr), instanceSize(0), version(0), create(nullptr)
    {
    }

    const char* name;
    const char* persistentName;
    const FClassRecord* base;
    uint16_t instanceSize;
    uint16_t version;
    CreateFunction create;
};
