#pragma once
// ISkinDependent: an object that holds skin resources by name and is told
// after a new skin has replaced the old one. Constructing one registers it
// with the shared wizard (made when there is none), unless it is made
// Unregistered; destroying it removes it again, and does nothing once the
// shared wizard is gone or when it was never registered.
//
// GUI thread only.

class ISkinDependent
{
public:
    // For a copy that keeps what it took from the skin and is told nothing.
    struct Unregistered
    {
    };

    ISkinDependent();
    ISkinDependent(const ISkinDependent&);
    // Not registered: the skin service never tells it of a change.
    explicit ISkinDependent(Unregistered) {}
    ISkinDependent& operator=(const ISkinDependent&) { return *this; }
    virtual ~ISkinDependent();

    // Re-resolves whatever was taken from the skin.
    virtual void skinChanged() = 0;
    virtual void skinReset() {}
};
