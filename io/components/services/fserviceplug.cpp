/*
 * Ends a started service in a fixed order: terminate, release the plug, release the instance;
 * after releasePlug the null plug makes the destructor skip the first two.
 */
#include "io/components/services/fserviceplug.h"

#include "io/components/services/iserviceplug.h"

FServicePlug::FServicePlug(IServicePlug* plug, CmObject* instance, const FUID& classId)
    : plug(plug), instance(instance), classId(classId)
{
}

FServicePlug::~FServicePlug()
{
    if (plug)
    {
        plug->terminate();
        plug->release();
        plug = nullptr;
    }
    if (instance)
        instance->release();
}

void FServicePlug::releasePlug()
{
    if (plug)
        plug->release();
    plug = nullptr;
}
