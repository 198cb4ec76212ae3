#pragma once
// The two services of the platform controller that the key selector needs:
// the list of objects that receive the message "Idle" on every idle pass of
// the main thread, and the millisecond clock (the 1/60 s tick count x 1000 /
// 60, so it advances in steps of 16 or 17 ms).
//
// The GUI shell hands them over by installing its IIdleService. Until it
// does, a plain registry of this class keeps the receivers (sendIdle passes
// the message to them) and the clock runs on CLOCK_MONOTONIC; tests install
// a clock of their own with setClock. Receivers are not counted: an object
// removes itself before it goes.

#include <cstdint>

class CmObject;

class IIdleService
{
public:
    virtual void addIdleReceiver(CmObject* receiver) = 0;
    virtual void removeIdleReceiver(CmObject* receiver) = 0;
    virtual int64_t getMilliseconds() = 0;

protected:
    ~IIdleService() = default;
};

class UIdleReceivers
{
public:
    using Clock = int64_t (*)();

    // Installs the shell's service (null goes back to the registry) and
    // returns the one installed before.
    static IIdleService* setService(IIdleService* service);

    // Adding a receiver twice keeps it once; removing an absent one does
    // nothing. Safe from any thread.
    static void add(CmObject* receiver);
    static void remove(CmObject* receiver);
    static int64_t getMilliseconds();

    // ----- the registry used while no service is installed --------------------
    static bool contains(CmObject* receiver);
    // One idle pass: the message "Idle" to every receiver, in the order they
    // came; a receiver removed during the pass gets nothing more.
    static void sendIdle();
    // Replaces the registry's clock (null: the tick clock) and returns the
    // one before.
    static Clock setClock(Clock clock);
};
