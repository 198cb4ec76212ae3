/*
 * Offers UAlert to plug-in side code as a single static object. Registration hands the host class
 * table a function that returns this object, and calls on the interface are passed straight on to
 * UAlert.
 */
#include "gui/alerts/ualertimp.h"

#include "base/hostclasses/fhostclasses.h"
#include "gui/alerts/ualert.h"

// Constant initialisation makes the identifier valid before any static object's constructor runs,
// whatever the order of the source files.
constinit const FUID IAlert::iid(0xc0fd6f81, 0x9ca111d5, 0xbecc00a0, 0xc9a636bc);

int32_t UAlertImp::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kNoInterface;
    // Identity is compared by identifier value, and both accepted identifiers yield the same
    // IAlert pointer.
    if (iid == FUnknown::iid || iid == IAlert::iid)
    {
        *object = static_cast<IAlert*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

int32_t UAlertImp::noteAlert(const char* message, const char* first, const char* second, const char* third)
{
    return UAlert::showNoteAlert(message, first, second, third, nullptr);
}

int32_t UAlertImp::cautionAlert(const char* message, const char* first, const char* second, const char* third,
                                bool* checkBoxResult)
{
    return UAlert::showCautionAlert(message, first, second, third, checkBoxResult);
}

UAlertImp& UAlertImp::get()
{
    static UAlertImp instance;
    return instance;
}

void UAlertImp::registerHostClass()
{
    FHostClasses::addClass(IAlert::iid, []() -> FUnknown* { return &get(); });
}
