/*
 * Holds a plain copy of the controller table and turns it into preset elements and back. Restoring
 * happens one element per call, so the table is built up over a run of calls that begins with
 * index 0; storing emits all elements in one call.
 */
#include "engine/controllers/vsmidicontrollerpreset.h"

#include <cstdio>
#include <cstring>

#include "engine/controllers/imidicontrollerreceiver.h"
#include "engine/presets/ipresetrestorecallback.h"
#include "engine/presets/ipresetstorecallback.h"
#include "engine/presets/presetattributes.h"

namespace
{

// The attribute as a decimal integer held to min..max; a missing attribute
// counts as min.
int32_t clampedAttribute(IPresetRestoreCallback* reader, const char* name, int32_t min, int32_t max)
{
    // Starting from min lets an absent value fall out as min. With the limits 0..127, "200"
    // becomes 127 and "-5" becomes 0.
    int32_t value = min;
    parsePresetInteger(findPresetAttribute(reader, name), &value);
    return value < min ? min : value > max ? max : value;
}

}  // namespace

VsMidiControllerPreset::VsMidiControllerPreset()
{
    clearTargets();
}

VsMidiControllerPreset* VsMidiControllerPreset::create()
{
    return new VsMidiControllerPreset;
}

void VsMidiControllerPreset::clearTargets()
{
    for (int32_t& target : targets)
        target = -1;
}

int32_t VsMidiControllerPreset::getTarget(int32_t controller) const
{
    return controller >= 0 && controller < kControllerCount ? targets[controller] : -1;
}

void VsMidiControllerPreset::setTarget(int32_t controller, int32_t target)
{
    if (controller >= 0 && controller < kControllerCount)
        targets[controller] = target;
}

bool VsMidiControllerPreset::readElement(IPresetRestoreCallback* reader)
{
    if (!reader)
        return true;
    // Tested before the name, so the first element clears the table even when it is not a
    // "Controller".
    if (reader->getIndex() == 0)
        clearTargets();
    const char* name = reader->getName();
    if (!name || std::strcmp(name, "Controller") != 0)
        return true;
    // The clamp keeps this within the table, so it indexes targets without a further check. A
    // later element with the same "cc" replaces the earlier one.
    const int32_t controller = clampedAttribute(reader, "cc", 0, kControllerCount - 1);
    const int32_t target = clampedAttribute(reader, "param", 0, 65535);
    // A number that names no target would reach the parameter setters with
    // an id they do not have.
    targets[controller] = IMidiControllerReceiver::isValidTarget(target) ? target : -1;
    return true;
}

bool VsMidiControllerPreset::writeElements(IPresetStoreCallback* writer)
{
    if (!writer)
        return true;
    for (int32_t controller = 0; controller < kControllerCount; ++controller)
    {
        // Unassigned controllers must be left out: a stored -1 would be clamped to 0 on reading,
        // which is a valid target.
        if (targets[controller] == -1)
            continue;
        char cc[8];
        char param[16];
        std::snprintf(cc, sizeof cc, "%03d", controller);
        std::snprintf(param, sizeof param, "%d", targets[controller]);
        const char* names[2] = {"cc", "param"};
        const char* values[2] = {cc, param};
        writer->writeElement("Controller", 2, names, values);
    }
    return true;
}
