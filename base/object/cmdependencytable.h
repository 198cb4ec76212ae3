#pragma once

#include <cstdint>

class CmObject;

// The process-wide change-notification table as the object base reaches it.
// The table installs itself with setDependencyTable() when it is built (during
// static initialisation) and installs null when it is destroyed. While none is
// installed, CmObject keeps no dependents and tells nobody of its changes.
class CmDependencyTable
{
public:
    // Registers (subject, dependent); false when either is null or no room.
    virtual bool addDependent(CmObject* subject, CmObject* dependent) = 0;
    // Removes the pair; a null dependent removes every dependent of subject.
    virtual bool removeDependent(CmObject* subject, CmObject* dependent) = 0;
    // Tells every dependent of subject now; true when any was told.
    virtual bool signalChange(CmObject* subject, int32_t message) = 0;
    // Queues (subject, message) once for later delivery, or runs the subject's
    // onChanged() at once when nothing depends on it.
    virtual void deferChange(CmObject* subject, int32_t message) = 0;

protected:
    ~CmDependencyTable() = default;
};

// The installed table, or null.
CmDependencyTable* getDependencyTable();
void setDependencyTable(CmDependencyTable* table);
