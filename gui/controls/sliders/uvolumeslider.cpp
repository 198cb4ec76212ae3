/*
 * Clones the volume slider: the copy gets the frame, bound value, name, tooltip and handle size,
 * while its options come from the constructor.
 */
#include "gui/controls/sliders/uvolumeslider.h"

CM_DEFINE_CLASS_RECORD(UVolumeSlider, USlider, nullptr, 0)

CmObject* UVolumeSlider::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UVolumeSlider* copy = new UVolumeSlider(getRect(), getValue());
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    copy->setHandleSize(const_cast<UVolumeSlider*>(this)->getHandleSize());
    return copy;
}
