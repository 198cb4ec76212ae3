#include "gui/schemes/udelegatingscheme.h"

CM_DEFINE_CLASS(UDelegatingScheme, UScheme)

// Each question goes to the delegate, or to the own storage without one.

const UColor& UDelegatingScheme::getColor(int32_t index)
{
    return delegate ? delegate->getColor(index) : UScheme::getColor(index);
}

UBrush* UDelegatingScheme::getBrush(int32_t index)
{
    return delegate ? delegate->getBrush(index) : UScheme::getBrush(index);
}

UPen* UDelegatingScheme::getPen(int32_t index)
{
    return delegate ? delegate->getPen(index) : UScheme::getPen(index);
}

UFont* UDelegatingScheme::getFont(int32_t index)
{
    return delegate ? delegate->getFont(index) : UScheme::getFont(index);
}

bool UDelegatingScheme::findSkinColor(const char* name, UColor& out)
{
    return delegate ? delegate->findSkinColor(name, out) : UScheme::findSkinColor(name, out);
}

UView* UDelegatingScheme::createControl(int32_t kind, const URect& rect, int32_t options, UValue* value,
                                        const char* title)
{
    return delegate ? delegate->createControl(kind, rect, options, value, title)
                    : UScheme::createControl(kind, rect, options, value, title);
}

int32_t UDelegatingScheme::drawElement(UDrawDevice& device, const URect& rect, int32_t kind, const char* param)
{
    return delegate ? delegate->drawElement(device, rect, kind, param)
                    : UScheme::drawElement(device, rect, kind, param);
}

int32_t UDelegatingScheme::getMetric(int32_t index)
{
    return delegate ? delegate->getMetric(index) : UScheme::getMetric(index);
}

void UDelegatingScheme::setMetric(int32_t index, int32_t value)
{
    if (delegate)
        delegate->setMetric(index, value);
    else
        UScheme::setMetric(index, value);
}

void UDelegatingScheme::drawListFrame(UDrawDevice& device, const URect& rect, bool flag)
{
    if (delegate)
        delegate->drawListFrame(device, rect, flag);
    else
        UScheme::drawListFrame(device, rect, flag);
}

void UDelegatingScheme::drawGroupBox(UDrawDevice& device, const URect& rect, const char* title)
{
    if (delegate)
        delegate->drawGroupBox(device, rect, title);
    else
        UScheme::drawGroupBox(device, rect, title);
}

void UDelegatingScheme::drawInsetGroupBox(UDrawDevice& device, const URect& rect, const char* title)
{
    if (delegate)
        delegate->drawInsetGroupBox(device, rect, title);
    else
        UScheme::drawInsetGroupBox(device, rect, title);
}

void UDelegatingScheme::drawButtonFace(UDrawDevice& device, const URect& rect, const char* param)
{
    if (delegate)
        delegate->drawButtonFace(device, rect, param);
    else
        UScheme::drawButtonFace(device, rect, param);
}

void UDelegatingScheme::drawButtonFacePressed(UDrawDevice& device, const URect& rect, const char* param, bool flag)
{
    if (delegate)
        delegate->drawButtonFacePressed(device, rect, param, flag);
    else
        UScheme::drawButtonFacePressed(device, rect, param, flag);
}

void UDelegatingScheme::drawBevel(UDrawDevice& device, const URect& rect, bool sunken)
{
    if (delegate)
        delegate->drawBevel(device, rect, sunken);
    else
        UScheme::drawBevel(device, rect, sunken);
}

void UDelegatingScheme::drawTextFieldFrame(UDrawDevice& device, const URect& rect)
{
    if (delegate)
        delegate->drawTextFieldFrame(device, rect);
    else
        UScheme::drawTextFieldFrame(device, rect);
}

void UDelegatingScheme::drawInactiveListFrame(UDrawDevice& device, const URect& rect)
{
    if (delegate)
        delegate->drawInactiveListFrame(device, rect);
    else
        UScheme::drawInactiveListFrame(device, rect);
}

void UDelegatingScheme::drawBevelButton(UDrawDevice& device, const URect& rect)
{
    if (delegate)
        delegate->drawBevelButton(device, rect);
    else
        UScheme::drawBevelButton(device, rect);
}

void UDelegatingScheme::drawBevelButtonPressed(UDrawDevice& device, const URect& rect)
{
    if (delegate)
        delegate->drawBevelButtonPressed(device, rect);
    else
        UScheme::drawBevelButtonPressed(device, rect);
}

void UDelegatingScheme::drawTabPane(UDrawDevice& device, const URect& rect, bool top)
{
    if (delegate)
        delegate->drawTabPane(device, rect, top);
    else
        UScheme::drawTabPane(device, rect, top);
}

void UDelegatingScheme::drawTab(UDrawDevice& device, const URect& rect, bool front)
{
    if (delegate)
        delegate->drawTab(device, rect, front);
    else
        UScheme::drawTab(device, rect, front);
}

void UDelegatingScheme::drawBottomTab(UDrawDevice& device, const URect& rect, bool front)
{
    if (delegate)
        delegate->drawBottomTab(device, rect, front);
    else
        UScheme::drawBottomTab(device, rect, front);
}

void UDelegatingScheme::drawSeparator(UDrawDevice& device, const URect& rect)
{
    if (delegate)
        delegate->drawSeparator(device, rect);
    else
        UScheme::drawSeparator(device, rect);
}

void UDelegatingScheme::drawDataFieldFrame(UDrawDevice& device, const URect& rect, bool flag)
{
    if (delegate)
        delegate->drawDataFieldFrame(device, rect, flag);
    else
        UScheme::drawDataFieldFrame(device, rect, flag);
}

void UDelegatingScheme::drawProgress(UDrawDevice& device, const URect& rect, float fraction, const char* text)
{
    if (delegate)
        delegate->drawProgress(device, rect, fraction, text);
    else
        UScheme::drawProgress(device, rect, fraction, text);
}

void UDelegatingScheme::drawProgressBar(UDrawDevice& device, const URect& rect, float fraction, const char* text,
                                        const UBrush& brush, const UFont& font)
{
    if (delegate)
        delegate->drawProgressBar(device, rect, fraction, text, brush, font);
    else
        UScheme::drawProgressBar(device, rect, fraction, text, brush, font);
}

void UDelegatingScheme::drawRaisedFrame(UDrawDevice& device, const URect& rect)
{
    if (delegate)
        delegate->drawRaisedFrame(device, rect);
    else
        UScheme::drawRaisedFrame(device, rect);
}

void UDelegatingScheme::drawCellText(UDrawDevice& device, const URect& rect, const char* text)
{
    if (delegate)
        delegate->drawCellText(device, rect, text);
    else
        UScheme::drawCellText(device, rect, text);
}

void UDelegatingScheme::drawArrowMarker(UDrawDevice& device, const URect& rect, bool down)
{
    if (delegate)
        delegate->drawArrowMarker(device, rect, down);
    else
        UScheme::drawArrowMarker(device, rect, down);
}

void UDelegatingScheme::measureMenuItem(const USchemeMenuItem& item, UPoint& size)
{
    if (delegate)
        delegate->measureMenuItem(item, size);
    else
        UScheme::measureMenuItem(item, size);
}

void UDelegatingScheme::drawMenuItem(const USchemeMenuItem& item, UDrawDevice& device, const URect& rect, int32_t flags)
{
    if (delegate)
        delegate->drawMenuItem(item, device, rect, flags);
    else
        UScheme::drawMenuItem(item, device, rect, flags);
}
