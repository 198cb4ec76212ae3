#pragma once

#include "base/object/cmobject.h"
#include "base/object/fuid.h"

class IServicePlug;

// One started service: its service interface and its component instance,
// one reference held on each, and the component's class id.
class FServicePlug : public CmObject
{
public:
    // Takes over the caller's references to plug and instance.
    FServicePlug(IServicePlug* plug, CmObject* instance, const FUID& classId);
    // A running service belongs to one owner: it is stopped once.
    FServicePlug(const FServicePlug&) = delete;
    FServicePlug& operator=(const FServicePlug&) = delete;
    // Terminates and releases the plug when it is still set (a refusal to
    // stop is not asked here), then releases the instance.
    ~FServicePlug() override;

    IServicePlug* getPlug() const { return plug; }
    CmObject* getInstance() const { return instance; }
    const FUID& getClassID() const { return classId; }
    // Releases the service interface without terminating it (after a
    // terminate that succeeded).
    void releasePlug();

private:
    IServicePlug* plug;
    CmObject* instance;
    FUID classId;
};
