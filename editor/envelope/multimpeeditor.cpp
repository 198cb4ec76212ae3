/*
 * Shows and edits up to two point envelopes in one view, with the active one drawn over the other.
 * The envelopes array holds the candidates, active picks a slot, and the inherited envelope
 * pointer names the one being worked on. Drawing moves that pointer to the other slot for a while,
 * and getColourSet chooses its colours by comparing the pointer with the active slot. It must
 * therefore be back on the active slot once drawing ends. A right press steps to the next slot,
 * while other presses go on to MPEEditor.
 */
#include "editor/envelope/multimpeeditor.h"

#include <algorithm>
#include <cstring>

#include "editor/controls/ctrackinground.h"
#include "engine/modulation/multipointenvelope.h"
#include "gui/drawing/udrawdevice.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cviewhelpers.h"

MultiMPEEditor::MultiMPEEditor(const CRect& rect, CControlListener* listener, int32_t tag, int32_t envelopeCount,
                               CBitmap* background, int32_t style)
    : MPEEditor(rect, listener, tag, nullptr, background, style), count(std::clamp(envelopeCount, 1, kMaxEnvelopes))
{
    colours.lineWidth = 2;
    colours.handleStyle = 2;
    colours.shadow = false;
    colours.handleFill = colorGrey;
    colours.handleFrame = colorBlack;
    colours.selectedFrame = colorWhite;

    // Named colour 11 of the toolkit's table, a dark grey.
    UColor grey;
    grey.setNamed(11);
    const CRgbaColor inactive = CRgbaColor::fromColor(grey);
    inactiveColours.lineWidth = 2;
    inactiveColours.handleStyle = 0;
    inactiveColours.shadow = false;
    inactiveColours.textColour = colorBlack;
    inactiveColours.handleFrame = colorBlack;
    inactiveColours.selectedFrame = colorWhite;
    inactiveColours.handleFill = inactive;
    inactiveColours.lineColour = inactive;
    inactiveColours.shadowColour = inactive;
    inactiveColours.attackColour = inactive;
    inactiveColours.decayColour = inactive;
    inactiveColours.releaseColour = inactive;
}

MultiMPEEditor::~MultiMPEEditor() = default;

void MultiMPEEditor::assignEnvelope(int32_t index, MultiPointEnvelope* slotEnvelope, const char* name)
{
    // The limit here is kMaxEnvelopes, not count, so a slot beyond count can be filled although
    // selectEnvelope refuses its index.
    if (index < 0 || index >= kMaxEnvelopes)
        return;
    envelopes[index] = slotEnvelope;
    std::snprintf(names[index], kNameSize, "%s", name ? name : "");
    if (index == active)
        envelope = slotEnvelope;
    markDirty(true);
}

MultiPointEnvelope* MultiMPEEditor::getEnvelopeAt(int32_t index) const
{
    return index >= 0 && index < kMaxEnvelopes ? envelopes[index] : nullptr;
}

const char* MultiMPEEditor::getName(int32_t index) const
{
    return index >= 0 && index < kMaxEnvelopes ? names[index] : "";
}

// Reports the largest point count among the slots, not the active envelope's own. Null slots are
// skipped, so with no envelope at all the result is 0.
int32_t MultiMPEEditor::getPointCount() const
{
    int32_t largest = 0;
    for (int32_t i = 0; i < count; ++i)
        if (envelopes[i])
            largest = std::max(largest, std::clamp(envelopes[i]->pointCount, 0, kMaxHandles));
    // The shown envelope may be drawn while it is not one of the slots.
    if (envelope)
        largest = std::max(largest, std::clamp(envelope->pointCount, 0, kMaxHandles));
    return largest;
}

const MPEColourSet& MultiMPEEditor::getColourSet() const
{
    // Yields the grey set while drawEnvelopes has the pointer on the other slot.
    return envelope == envelopes[active] ? colours : inactiveColours;
}

void MultiMPEEditor::selectEnvelope(int32_t index)
{
    if (index < 0 || index >= count)
        return;
    if (index != active)
        markDirty(true);
    // With point 5 selected, an envelope of 4 points resets the selection to 0, while one of 6
    // points keeps it.
    MultiPointEnvelope* chosen = envelopes[index];
    // An index must address one of the new envelope's points.
    if (!chosen || chosen->pointCount <= selectedPoint)
        selectedPoint = 0;
    if ((style & kMultiSelect) != 0)
        selectOnly(selectedPoint);
    active = index;
    envelope = chosen;
    notifyParent("Select Envelope");
}

void MultiMPEEditor::handleMouseDown(CDrawContext* context, UPoint& where)
{
    envelope = envelopes[active];
    if (!envelope || !isMouseEnabled())
        return;
    // Runs before the button test, so a right press on an empty envelope also gets here before it
    // switches away.
    if (envelope->pointCount <= 0)
        envelope->insertPoint(0);
    if ((::getMouseButtons() & kClassicRightButton) != 0)
    {
        // The modulo wraps round: with a count of 2, slot 1 leads to 0 and slot 0 back to 1. The
        // press ends here and edits no point.
        selectEnvelope((active + 1) % count);
        tellListener();
        return;
    }
    MPEEditor::handleMouseDown(context, where);
}

void MultiMPEEditor::onLostFocus()
{
    MPEEditor::onLostFocus();
    markDirty(true);
}

void MultiMPEEditor::paintBackground(CDrawContext* context)
{
    const CRect whole = at(CRect(0, 0, rect.width(), rect.height()));
    if (background)
        background->draw(context, whole, UPoint(0, 0));
    else
    {
        context->setFillColor(colorBlack);
        context->fillRect(whole);
    }
}

void MultiMPEEditor::drawEnvelopes(CDrawContext* context)
{
    MultiPointEnvelope* shown = envelopes[active];
    for (int32_t i = count - 1; i >= 0; --i)
    {
        // An envelope assigned to both slots is drawn once, as the active one, because
        // getColourSet could not tell the two apart by pointer.
        if (i == active || !envelopes[i] || envelopes[i] == shown)
            continue;
        envelope = envelopes[i];
        drawEnvelope(context, false);
    }
    // Puts the pointer back before the active envelope is drawn last, on top; drawOverlay and
    // getColourSet rely on it afterwards.
    envelope = shown;
    if (envelope)
        drawEnvelope(context, (style & kHandlesOnFocus) == 0 || isFocused());
}

void MultiMPEEditor::drawOverlay(CDrawContext* context)
{
    const char* name = names[active];
    if (!envelope || name[0] == 0)
        return;
    context->setFont(12, 0, 0);
    context->setFontColor(colours.lineColour);
    context->setFillColor(colorBlack);
    // Measured after setFont so that the width belongs to this font. A name 30 wide in an editor
    // 200 wide gets the strip from 170 to 200.
    const int32_t width = context->getDevice()->getTextWidth(name);
    context->drawString(name, at(CRect(rect.width() - width, 0, rect.width(), rect.height())), 1,
                        UDrawDevice::kAlignRight | UDrawDevice::kAlignTop);
}
