#pragma once
// GSelectManipulator: the rubber-band selection. It tracks a band from the
// press point and, when the gesture ends, adds the objects inside the band
// to the viewer's selection (command held: toggles their membership).

#include "appframework/tools/gmanipulator.h"
#include "base/object/cmref.h"

class URubberBand;

class GSelectManipulator : public GManipulator
{
    CM_DECLARE_CLASS_COMMON(GSelectManipulator, GManipulator)
public:
    // The band's mode: right and bottom edges follow the mouse, and the band
    // may pass its anchor in any direction.
    static constexpr uint16_t kBandMode = 0x8028;

    GSelectManipulator(UView* view, const FTypes::Point& point, GSelection* selection);
    // The manipulator's copy without a rubber band: the band belongs to the
    // gesture that made it.
    GSelectManipulator(const GSelectManipulator& other);
    ~GSelectManipulator() override;
    CmObject* clone() const override;

    // False when there is no band or the user cancelled.
    bool track() override;
    // False when the band holds no object (the selection stays as it was).
    bool perform() override;
    // The band's rectangle, normalised; out is left as it is without a band.
    void getSelectionRect(FTypes::Rect& out) const;
    URubberBand* getRubberBand() const { return band.get(); }

private:
    CmRef<URubberBand> band;
};
