/*
 * Shows one colour of a shared colour set as a filled face and lets the user choose another. The
 * integer value drives it: draw turns the value into a colour, while openPopup turns it into a
 * swatch number, runs UColorSetView and writes the pick back with notice. The default colour has
 * two sources, an entry index and a stored colour; each setter resets the other source, so the
 * last one called wins.
 */
#include "gui/colors/ucolorsetpopup.h"

#include "base/messaging/fmessage.h"
#include "gui/colors/ucolorset.h"
#include "gui/colors/ucolorsetview.h"
#include "gui/drawing/ubrush.h"
#include "gui/geometry/upolygon.h"
#include "gui/geometry/urect.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS_RECORD(UColorSetPopup, UOptionPopup, nullptr, 0)

namespace
{

constexpr int32_t kGray50 = 7;
constexpr int32_t kArrowWidth = 4;
constexpr int32_t kArrowHeight = 8;

}  // namespace

UColorSetPopup::UColorSetPopup(UColorSet* set, const FTypes::Rect& frame, uint32_t options, UValue* value)
    : UOptionPopup(frame, options | kBaseOptions, value, nullptr, -1), colorSet(CmRef<UColorSet>::retain(set)),
      defaultColor(UColor::UColorNamed(kGray50))
{
}

CmObject* UColorSetPopup::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UColorSetPopup* self = const_cast<UColorSetPopup*>(this);
    UColorSetPopup* copy = new UColorSetPopup(colorSet.get(), getRect(), self->getOptions(), getValue());
    copyDisplayPartTo(*copy);
    // The constructor starts the copy at index -1 and the gray, so both fields are assigned
    // directly; going through the setters would let one wipe the other.
    copy->defaultIndex = defaultIndex;
    copy->defaultColor = defaultColor;
    return copy;
}

void UColorSetPopup::setDefaultIndex(int32_t index)
{
    defaultIndex = index;
    // Drops a colour set earlier, so a later return to index -1 gives this gray and not the old
    // colour.
    defaultColor = UColor::UColorNamed(kGray50);
}

void UColorSetPopup::setDefaultColor(const UColor& color)
{
    defaultIndex = -1;
    defaultColor = color;
}

UColor UColorSetPopup::getDefaultColor() const
{
    // An index outside the set gives white, the answer of UColorSet::getColor.
    if (defaultIndex == -1 || !colorSet)
        return defaultColor;
    return colorSet->getColor(defaultIndex);
}

bool UColorSetPopup::draw(const FTypes::Rect& update)
{
    (void)update;
    const uint32_t options = getOptions();
    if ((options & kHideDisabled) && !isEnabled())
        return true;
    const int32_t value = getValue()->getValue();
    UColor face;
    if (value == -1)
    {
        if (options & kHideDefault)
            return true;
        // The control's own default colour, even when defaultIndex points
        // into the set.
        face = defaultColor;
    }
    else
        face = colorSet ? colorSet->getColor(value) : UColor::UColorNamed(UColor::kWhite);

    UDrawPort port(this);
    port.setBrush(UBrush::UBrushFromColor(face));
    port.fillRect(URect(0, 0, getWidth(), getHeight()));
    if (options & kArrow)
    {
        UPolygon arrow;
        arrow.addPoint(FTypes::Point(0, 0));
        arrow.addPoint(FTypes::Point(kArrowWidth, kArrowWidth));
        arrow.addPoint(FTypes::Point(0, kArrowHeight));
        arrow.addPoint(FTypes::Point(0, 0));
        // Centres the 4 x 8 triangle: on a 24 x 18 face it moves by (10, 5).
        arrow.offset((getWidth() - kArrowWidth) / 2, (getHeight() - kArrowHeight) / 2);
        int32_t hue = 0;
        int32_t lightness = 0;
        int32_t saturation = 0;
        face.getHLS(hue, lightness, saturation);
        // Keeps the arrow visible on the face: lightness 109 gives a white arrow, 110 a black one.
        port.setBrushNamedColor(lightness <= kDarkFaceLightness ? UColor::kWhite : UColor::kBlack);
        port.fillPolygon(arrow);
    }
    return true;
}

int32_t UColorSetPopup::handleMessage(FMessage* message)
{
    if ((getOptions() & kPassWheel) && message && message->isName("Wheel"))
        return 0;
    return UOptionPopup::handleMessage(message);
}

bool UColorSetPopup::openPopup()
{
    if (getOptions() & kNoPopup)
        return false;
    FTypes::Rect visible;
    getVisibleRect(visible);
    // Only the size of the visible part is kept, then placed at the control's screen origin. With
    // 60 x 18 visible and the origin at (200, 100), the anchor is (260, 100) and the swatches are
    // 18 high.
    visible.offset(-visible.left, -visible.top);
    FTypes::Point origin(0, 0);
    localToScreen(origin);
    visible.offset(origin.x, origin.y);
    const FTypes::Point anchor(visible.right, visible.top);

    // Value 2 goes in as swatch 3, but popup hands back a value, not a swatch. A cancelled pop-up
    // writes nothing and still returns true.
    int32_t index = getValue()->getValue() + 1;
    if (UColorSetView::popup(colorSet.get(), index, anchor, getDefaultColor(), kCellWidth,
                             visible.bottom - visible.top))
        getValue()->setValueAndNotify(index);
    return true;
}
