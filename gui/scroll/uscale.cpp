/*
 * Converts between row numbers and pixel positions by walking a sorted list of exceptional row
 * heights and filling the gaps with the default height. Row edits renumber the later entries, and
 * both directions of the mapping rely on that order. Separately, it keeps a floating-point zoom
 * and an integer value in step: setZoom moves the value, and update turns an edit of the value
 * back into a zoom. Changes are reported through announce, which stays silent while notifying is
 * off.
 */
#include "gui/scroll/uscale.h"

#include <algorithm>
#include <cmath>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/values/numbers/uintvalue.h"

CM_DEFINE_CLASS_RECORD(
    UScale, CmObject, []() -> CmObject* { return new UScale; }, 0)

namespace
{

// The scale's zoom value: a plain integer value whose edit-bracket reporting
// the scale switches.
class ZoomStepValue : public UIntValue
{
public:
    ZoomStepValue() : UIntValue(0, UScale::kZoomSteps) {}
    using UValue::hasFlag;
    using UValue::setFlag;
};

}  // namespace

UScale::UScale(double zoom, double zoomMin, double zoomMax)
    : zoomMin(zoomMin), zoomMax(zoomMax), zoomValue(CmRef<UIntValue>::adopt(new ZoomStepValue))
{
    setZoom(zoom);
    // Switched on only after setZoom, which would otherwise announce during construction.
    notifying = true;
}

UScale::UScale(const UScale& other)
    : CmObject(other), entries(other.entries), notifying(other.notifying), userValue(other.userValue),
      userObject(other.userObject), defaultHeight(other.defaultHeight), zoom(other.zoom), zoomMin(other.zoomMin),
      zoomMax(other.zoomMax), zoomValue(other.zoomValue), editReceiver(other.editReceiver)
{
}

UScale::~UScale()
{
    // Clones share the zoom value, so a scale withdraws only its own registration as controller
    // and leaves another scale's in place.
    if (zoomValue && zoomValue->getController() == this)
        zoomValue->setController(nullptr, 0, false);
}

CmObject* UScale::clone() const
{
    return new UScale(*this);
}

bool UScale::isEqual(const CmObject& other) const
{
    const UScale* scale = cmCast<UScale>(&other);
    return scale && scale->zoomMin == zoomMin && scale->zoomMax == zoomMax && scale->zoom == zoom &&
           scale->defaultHeight == defaultHeight && scale->entries == entries;
}

void UScale::announce()
{
    if (notifying)
        changed(1);
}

void UScale::update(CmObject* subject, int32_t)
{
    if (subject != zoomValue.get())
        return;
    const double n = zoomValue->getNormalized();
    // With the range 0 to 1, a value of 5000 gives n = 0.5 and a zoom of 0.25; setZoom takes the
    // square root and returns to 5000.
    const double z = zoomMin + (zoomMax - zoomMin) * n * n;
    if (z != zoom)
        setZoom(z);
}

int32_t UScale::handleMessage(FMessage* message)
{
    if (!message || !editReceiver || (!message->isName("BeginEdit") && !message->isName("EndEdit")))
        return 0;
    // Brackets of any other value are left unhandled, even when a receiver is set.
    if (message->getObject("Value") != zoomValue.get())
        return 0;
    message->setObject("Scale", this, 0);
    editReceiver->handleMessage(message);
    return 1;
}

void UScale::setZoom(double factor)
{
    zoom = std::clamp(factor, zoomMin, zoomMax);
    const double span = zoomMax - zoomMin;
    // An empty range would divide by zero, so the value goes to its lower end instead.
    zoomValue->setNormalized(span > 0 ? float(std::sqrt((zoom - zoomMin) / span)) : 0.0f);
    announce();
}

UIntValue* UScale::getZoomValue()
{
    zoomValue->setController(this, 0, false);
    return zoomValue.get();
}

bool UScale::setZoomRange(double minimum, double maximum)
{
    if (minimum >= maximum || (minimum == zoomMin && maximum == zoomMax))
        return false;
    zoomMin = minimum;
    zoomMax = maximum;
    // Clamps the current zoom into the new range and moves the value to match: a zoom of 0.8
    // becomes 0.5 when the range shrinks to 0 to 0.5.
    setZoom(zoom);
    return true;
}

void UScale::setDefaultHeight(int32_t height)
{
    defaultHeight = std::max(height, 1);
    announce();
}

void UScale::insertRow(int32_t row, int32_t height)
{
    height = std::max(height, 1);
    // Finds the first entry numbered row or higher, which is either the entry to change or the
    // place where a new one keeps the order.
    auto at = std::lower_bound(entries.begin(), entries.end(), row,
                               [](const Entry& entry, int32_t number) { return entry.row < number; });
    if (at != entries.end() && at->row == row)
    {
        if (at->height != height)
        {
            at->height = height;
            announce();
        }
        return;
    }
    // Later entries move before the new one goes in, so numbers stay unique: with entries 3 and 5,
    // inserting row 4 leaves 3, 4 and 6.
    for (auto later = at; later != entries.end(); ++later)
        ++later->row;
    entries.insert(at, Entry{row, height});
    announce();
}

void UScale::removeRow(int32_t row)
{
    // The row's own entry goes before the later rows move up, so that the
    // entry of the following row keeps its height.
    std::erase_if(entries, [row](const Entry& entry) { return entry.row == row; });
    for (Entry& entry : entries)
    {
        if (entry.row > row)
            --entry.row;
    }
    announce();
}

void UScale::removeAllExceptions()
{
    entries.clear();
    announce();
}

int32_t UScale::getExceptionHeight(int32_t index)
{
    return index >= 0 && index < int32_t(entries.size()) ? entries[size_t(index)].height : 0;
}

bool UScale::getPosition(int32_t row, int32_t& top, int32_t)
{
    // The sum runs in 64 bits and is narrowed only at the end. With default height 20 and one
    // entry (3, 50), row 2 starts at 40, row 3 at 90 and row 4 at 110.
    int64_t p = 0;
    int32_t last = 0;
    for (const Entry& entry : entries)
    {
        if (entry.row > row)
            break;
        if (entry.row - last - 1 > 0)
            p += int64_t(entry.row - last - 1) * defaultHeight;
        p += entry.height;
        last = entry.row;
    }
    if (row > last)
        p += int64_t(row - last) * defaultHeight;
    top = int32_t(p);
    return true;
}

bool UScale::getRowAt(int32_t position, int32_t& row)
{
    // Counts whole rows passed while p holds the top of row current. With default height 20 and
    // one entry (3, 50), positions 40 to 89 give row 2.
    int32_t current = 0;
    int64_t p = 0;
    int32_t last = 0;
    for (const Entry& entry : entries)
    {
        const int32_t before = entry.row - last - 1;
        if (before > 0)
        {
            if (position < p + int64_t(before) * defaultHeight)
            {
                row = current + int32_t((position - p) / defaultHeight);
                return true;
            }
            current += before;
            p += int64_t(before) * defaultHeight;
        }
        if (position < p + entry.height)
        {
            row = current;
            return true;
        }
        ++current;
        p += entry.height;
        last = entry.row;
    }
    // Past the last entry only default rows remain; row is still set although the answer is false.
    row = current + int32_t((position - p) / defaultHeight);
    return false;
}

bool UScale::isZoomEditReported()
{
    // The cast holds because the constructor makes every zoom value a ZoomStepValue, and copies
    // share that same object.
    return static_cast<ZoomStepValue*>(zoomValue.get())->hasFlag(UValue::kPlugEdit);
}

void UScale::setZoomEditReported(bool state)
{
    static_cast<ZoomStepValue*>(zoomValue.get())->setFlag(UValue::kPlugEdit, state);
}
