#pragma once

#include <cstdint>

#include "base/hostclasses/ihostclasses.h"

class CmObject;
class FUID;

// The host classes of the program: a list of (class id, factory) entries that
// components reach through IHostClasses, and a list of wrapper factories by
// class name. Both lists are program-wide, filled while the application
// starts and used from the start-up and GUI threads; nothing is locked.
//
// FHostClasses implements createInstance only: the FUnknown operations are
// those of the host context object that contains it.
class FHostClasses : public IHostClasses
{
public:
    using Factory = FUnknown* (*)();
    using WrapperFactory = FUnknown* (*)(CmObject* object);

    int32_t createInstance(const uint8_t* classId, FUnknown** object) override;

    // Runs every queued registration once, in queue order, then drops the
    // queue; a registration queued later starts a new queue.
    static void runRegistrations();
    // Drops the queue without running it.
    static void discardRegistrations();

    // Appends an entry; an id added twice keeps both, the first is found.
    static void addClass(const FUID& classId, Factory factory);
    // What the factory of the first entry with these 16 id bytes returns;
    // null when none has them (or for a null id). Adds no reference of its own.
    static FUnknown* findClass(const uint8_t* classId);
    // How many entries carry these 16 id bytes (0 for a null id), without
    // running a factory: each host class is meant to be registered once.
    static int32_t countClasses(const uint8_t* classId);

    // Appends a wrapper factory for the objects of a class and its subclasses.
    static void addWrapper(const char* className, WrapperFactory factory);
    // The wrapper made for the most derived class of the object that has an
    // entry (within one class, the entry added first); null when no class of
    // its chain has one, or for null.
    static FUnknown* findWrapper(CmObject* object);

    // Queues a registration function; FHostClassRegistrar's constructor.
    static void queueRegistration(void (*registration)());
};
