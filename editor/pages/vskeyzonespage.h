#pragma once
// VsKeyZonesPage: what the editor window asks of the key-zone page's
// controller (the sub-controller "keyzones"): its navigation object, the
// lock state, the move and size commands on the selected zones, the
// refresh of its map and the notice that the on-screen keyboard exists. The
// page controller implements it beside its controller bases; the editor
// finds it through the sub-controller's object. Main thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/values/interfaces/icontroller.h"
#include "base/geometry/ftypespoint.h"

class VsNavigation;
class VstSample;
class VstSamplerPatch;

class VsKeyZonesPage
{
public:
    virtual ~VsKeyZonesPage() = default;

    // The page's scroll and zoom values; null when it has none.
    virtual VsNavigation* getNavigation() = 0;
    // Whether the key-zone map refuses edits with the mouse.
    virtual void setLocked(bool locked) = 0;
    // The selected zones of program move by keyStep keys and velocityStep
    // velocity steps; moveRootKeys moves their root keys with them.
    virtual void moveSelectedSamples(VstSamplerPatch* program, int32_t keyStep, int32_t velocityStep,
                                     bool moveRootKeys) = 0;
    // One edge of the selected zones' ranges moves by each step.
    virtual void resizeSelectedSamples(VstSamplerPatch* program, int32_t lowKeyStep, int32_t highKeyStep,
                                       int32_t lowVelocityStep, int32_t highVelocityStep) = 0;
    // Scrolls the map to zone (null: to patch's zones); false when nothing
    // was centred.
    virtual bool centerOnSample(VstSamplerPatch* patch, VstSample* zone)
    {
        (void)patch;
        (void)zone;
        return false;
    }
    // The editor made its on-screen keyboard: the page hands it the current
    // program's view position.
    virtual void keyboardCreated() {}
    // The zones' ranges changed: the map redraws.
    virtual void refreshView() {}
    // The mouse wheel over the keyboard, for the map; true when it took it.
    virtual bool handleWheel(const FTypes::Point& where, float distance)
    {
        (void)where;
        (void)distance;
        return false;
    }
    // Whether the map fills the zones with a pattern.
    virtual void setPatternFill(bool on) { (void)on; }
};

// The page behind the sub-controller keyzones; null without one.
inline VsKeyZonesPage* keyZonesPageOf(IController* keyzones)
{
    return dynamic_cast<VsKeyZonesPage*>(keyzones ? keyzones->getObject() : nullptr);
}
