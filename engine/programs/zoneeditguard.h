#pragma once
// The zone edit gate and its one scoped holder. The voice pool's gate keeps
// the audio thread out of the zone tables, curves and voice groups while the
// main thread changes them (a block that finds it held renders silence); the
// sampler passes its gate on to its pool. Hold it only through ZoneEditGuard,
// so that every lock is matched by its unlock on every way out of a scope.

#include <mutex>

class IZoneEditGate
{
public:
    virtual ~IZoneEditGate() = default;
    // Come in pairs on one thread and nest.
    virtual void lockZoneEdits() = 0;
    virtual void unlockZoneEdits() = 0;
    // Takes the gate only when it is free, never waiting (the audio
    // thread's side); true when taken.
    virtual bool tryLockZoneEdits() = 0;
};

// Holds gate from construction to the end of its scope; nothing for a null
// gate (no engine or voice pool yet).
class ZoneEditGuard
{
public:
    explicit ZoneEditGuard(IZoneEditGate* gate) : gate(gate)
    {
        if (gate)
            gate->lockZoneEdits();
    }
    explicit ZoneEditGuard(IZoneEditGate& gate) : ZoneEditGuard(&gate) {}
    // The audio thread's form: holds gate only when it was free (holds()
    // tells), so a block never waits for an edit.
    ZoneEditGuard(IZoneEditGate& gate, std::try_to_lock_t) : gate(gate.tryLockZoneEdits() ? &gate : nullptr) {}
    ~ZoneEditGuard()
    {
        if (gate)
            gate->unlockZoneEdits();
    }
    ZoneEditGuard(const ZoneEditGuard&) = delete;
    ZoneEditGuard& operator=(const ZoneEditGuard&) = delete;

    bool holds() const { return gate != nullptr; }

private:
    IZoneEditGate* const gate;
};
