/*
 * Draws a message line through the label's own drawing or, with kShorten, from a local copy of the
 * text cut to the line's width, so the stored name stays whole.
 */
#include "gui/progress/uprogresstext.h"

#include "gui/drawing/udrawdevice.h"
#include "gui/fonts/utextblock.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(UProgressText, ULabel)

namespace
{

// Shortening mode of truncateTextToWidth that keeps the text's start.
constexpr int32_t kShortenEnd = 0;

}  // namespace

UProgressText::UProgressText(const FTypes::Rect& frame, uint32_t textFlags)
    : ULabel(frame, "", textFlags & kAlignLeft ? UDrawDevice::kAlignLeft : 0, 0), textFlags(textFlags)
{
}

CmObject* UProgressText::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UProgressText* copy = new UProgressText(getRect(), textFlags);
    copy->setFont(getFont());
    copy->setName(getName().text());
    return copy;
}

bool UProgressText::draw(const FTypes::Rect& update)
{
    if (!(textFlags & kShorten))
        return ULabel::draw(update);
    {
        UDrawPort port(this);
        URect r(0, 0, getWidth(), getHeight());
        r.left += 1;
        r.right -= 1;
        port.setFont(getFont());
        FTypes::String text(getName().text() ? getName().text() : "");
        truncateTextToWidth(port, text, r, kShortenEnd);
        port.drawTextInRect(text.text() ? text.text() : "", r, int32_t(getAlignment()), 0);
    }
    // The port's scope has ended by now. ULabel::draw is bypassed because the text is already
    // drawn.
    return UView::draw(update);
}
