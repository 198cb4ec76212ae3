/*
 * Keeps activeIndex and an optional bound value in step and paints one tab per view in the tab
 * list. A click goes through setActiveIndex, which stores the index before it notifies; a
 * notification that comes back to update then finds both equal and ends there. A change made
 * elsewhere enters at update and takes the same path. layoutTabs sets the tabWidth and tabStrip
 * that hit testing, getTabRect and draw rely on, and does so only while the view is attached.
 */
#include "gui/containers/utabview.h"

#include <algorithm>

#include "base/messaging/fmessage.h"
#include "gui/containers/tabstrip.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(UTabView, UView)

UTabView::UTabView(const FTypes::Rect& rect, uint32_t options) : UView(rect), options(options)
{
    updateSize();
}

UTabView::~UTabView()
{
    TabStrip::releaseTabs(this, tabs);
    // Unbinding returns before the tab count or the index is used, so it can follow the release of
    // the tabs.
    setValue(nullptr);
}

CmObject* UTabView::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UTabView* copy = new UTabView(getRect(), options);
    copy->setName(getName().text());
    copy->setAttachment(getAttachment());
    copy->tabWidth = tabWidth;
    copy->fixedTabWidth = fixedTabWidth;
    copy->tabStrip = tabStrip;
    copy->activeIndex = activeIndex;
    copy->active = active;
    TabStrip::copyTabs(tabs, copy->tabs);
    // The field is bound directly, since setValue could change the value or the copied index.
    copy->value = TabStrip::rebind(copy, nullptr, value);
    return copy;
}

void UTabView::getTabRect(int32_t index, URect& out) const
{
    // With the strip at left 0 and tabWidth 80, tab 2 spans 160 to 240; neighbours share an edge.
    out.left = tabStrip.left + index * tabWidth;
    out.right = tabStrip.left + (index + 1) * tabWidth;
    out.top = tabStrip.top;
    out.bottom = tabStrip.bottom;
}

void UTabView::setActiveIndex(int32_t index)
{
    activeIndex = index;
    if (value)
        value->setValueAndNotify(index);
}

void UTabView::setValue(UValue* newValue)
{
    TabStrip::rebind(this, value, nullptr);
    value = newValue;
    if (!value)
        return;
    TabStrip::raiseMaximum(value, getTabCount());
    // With kRespectValue the value decides the index; otherwise the view's index, unless negative,
    // is written into the value. Either happens before the rebind below.
    if (options & kRespectValue)
        setActiveIndex(value->getValue());
    else if (activeIndex >= 0)
        value->setValue(activeIndex);
    TabStrip::rebind(this, nullptr, value);
}

void UTabView::layoutTabs()
{
    if (!isAttached())
        return;
    tabWidth = fixedTabWidth > 0 ? fixedTabWidth : TabStrip::computeTabWidth(tabs, getWidth());
    UScheme* scheme = getScheme();
    tabStrip = URect(0, 0, getWidth(), scheme ? scheme->getMetric(UScheme::kMetricTabHeight) : 0);
}

bool UTabView::addChild(UView* child)
{
    if (!child)
        return false;
    tabs.push_back(child);
    if (getChildCount() == 0 && !(options & kRespectValue))
        setActiveIndex(0);
    layoutTabs();
    TabStrip::raiseMaximum(value, getTabCount());
    return true;
}

bool UTabView::removeChild(UView* child)
{
    tabs.erase(std::remove(tabs.begin(), tabs.end(), child), tabs.end());
    return true;
}

bool UTabView::onMouseDown(const FTypes::Point& where)
{
    // A disabled value swallows the click: the answer is true, but no tab changes. A click beside
    // the tabs answers false.
    if (value && !value->isEnabled())
        return true;
    const int32_t hit = TabStrip::findTab(tabStrip, tabWidth, getTabCount(), where);
    if (hit < 0)
        return false;
    setActiveIndex(hit);
    // update sees no difference after a click, since activeIndex is stored already, so the redraw
    // is requested here.
    invalidate();
    return true;
}

void UTabView::update(CmObject* subject, int32_t message)
{
    if (!value || subject != value)
        return UView::update(subject, message);
    if (value->getValue() != activeIndex)
    {
        setActiveIndex(value->getValue());
        invalidate();
    }
}

bool UTabView::activate(bool state)
{
    if (state != active)
    {
        active = state;
        invalidate();
    }
    return UView::activate(state);
}

bool UTabView::onAttached(UView* parent)
{
    // Read first, so that the message below carries the value's index.
    if ((options & kRespectValue) && value)
        setActiveIndex(value->getValue());
    layoutTabs();
    active = true;
    if (UView* first = getFirstChild())
    {
        FMessage message("SetActivePane");
        message.setInt("Index", activeIndex);
        message.setInt("onAttach", 1);
        first->handleMessage(&message);
    }
    return UView::onAttached(parent);
}

bool UTabView::draw(const FTypes::Rect&)
{
    UDrawPort port(this);
    UScheme* scheme = getScheme();
    // A copy of the scheme's font, so that the colour and style set below do not alter the
    // scheme's own.
    UFont font = scheme && scheme->getFont(UScheme::kFontTab) ? UFont(*scheme->getFont(UScheme::kFontTab)) : UFont();
    if (scheme)
        font.setColor(scheme->getColor(20));
    port.setFont(font);
    URect savedClip;
    port.getClipRect(savedClip);
    for (int32_t i = 0; i < getTabCount(); ++i)
    {
        URect r;
        getTabRect(i, r);
        // Clipping to the tab keeps a long title out of its neighbour.
        port.setClipRect(r);
        if (scheme)
            scheme->drawElement(port, r, i == activeIndex ? kActiveTabElement : kInactiveTabElement, nullptr);
        font.setStyle(i == activeIndex ? 1 : 0);
        port.setFont(font);
        TabStrip::drawTitle(port, tabs[size_t(i)]->getName().text(), r, tabWidth);
    }
    port.setClipRect(savedClip);
    return true;
}
