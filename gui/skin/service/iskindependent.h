#pragma once
// ISkinDependent: an object that holds skin resources by name and is told
// after a new skin has replaced the old one. Constructing one registers it
// with the shared wizard (made when there is none); destroying it removes it
// again, and does nothing once the shared wizard is gone.
//
// GUI thread only.

class ISkinDependent
{
public:
    ISkinDependent();
    ISkinDependent(const ISkinDependent&);
    ISkinDependent& operator=(const ISkinDependent&) { return *this; }
    virtual ~ISkinDependent();

    // Re-resolves whatever was taken from the skin.
    virtual void skinChanged() = 0;
    virtual void skinReset() {}
};
