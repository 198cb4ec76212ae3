/*
 * Shared helpers for views that show a row of equally wide tabs: sizing, title drawing, hit
 * testing, and the references on tab views and the bound value. The width from computeTabWidth is
 * meant for both drawTitle and findTab, so that drawing and clicks agree.
 */
#include "gui/containers/tabstrip.h"

#include <algorithm>

#include "base/text/ftypesstring.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/fonts/ufont.h"
#include "gui/fonts/utextblock.h"
#include "gui/schemes/uscheme.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"

namespace TabStrip
{

int32_t computeTabWidth(const std::vector<UView*>& tabs, int32_t viewWidth)
{
    UScheme* scheme = UScheme::getCurrentScheme();
    UFont font = scheme && scheme->getFont(UScheme::kFontTab) ? UFont(*scheme->getFont(UScheme::kFontTab)) : UFont();
    font.setStyle(1);
    int32_t width = 0;
    for (UView* tab : tabs)
    {
        const char* name = tab->getName().text();
        const int32_t measured = UFont::measureTextWidth(font, name ? name : "");
        if (measured > width)
            width = measured;
    }
    if (width != 0)
        width += kTitlePadding;
    const int32_t count = int32_t(tabs.size());
    // Four tabs of 120 in a view of 400 would need 480, so each gets 100. The product is taken in
    // 64 bits to avoid overflow, and the count test also guards the division.
    if (count > 0 && int64_t(width) * count > viewWidth)
        width = viewWidth / count;
    return width;
}

void drawTitle(UDrawDevice& port, const char* title, const URect& tab, int32_t tabWidth)
{
    if (!title)
        title = "";
    if (port.getTextWidth(title) > tabWidth)
    {
        // A title that is too wide is cut to fit two units inside each edge, so it does not touch
        // the neighbouring tabs.
        URect inside(tab.left + 2, tab.top, tab.right - 2, tab.bottom);
        FTypes::String shortened(title);
        truncateTextToWidth(port, shortened, inside, 0);
        port.drawTextInRect(shortened.text() ? shortened.text() : "", inside, 1, 0);
    }
    else
        port.drawTextInRect(title, tab, 0, 0);
}

int32_t findTab(const URect& strip, int32_t tabWidth, int32_t count, const FTypes::Point& where)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t left = strip.left + i * tabWidth;
        // The right edge is exclusive: with the strip at 10 and a width of 50, x = 60 belongs to
        // tab 1, not tab 0.
        if (where.x >= left && where.x < left + tabWidth && where.y >= strip.top && where.y < strip.bottom)
            return i;
    }
    return -1;
}

void releaseTabs(UView* owner, std::vector<UView*>& tabs)
{
    // A shown tab is a child and goes with the children; the others hold
    // the list's reference.
    while (UView* child = owner->getFirstChild())
    {
        // Taken off the list before its release, so the second loop does not release the same tab
        // again.
        tabs.erase(std::remove(tabs.begin(), tabs.end(), child), tabs.end());
        owner->UView::removeChild(child);
        child->release();
    }
    for (UView* tab : tabs)
        tab->release();
    tabs.clear();
}

void copyTabs(const std::vector<UView*>& from, std::vector<UView*>& to)
{
    // The tab views are shared, not cloned; each gains a reference that releaseTabs later gives
    // back.
    for (UView* tab : from)
    {
        tab->addRef();
        to.push_back(tab);
    }
}

UValue* rebind(CmObject* dependent, UValue* old, UValue* fresh)
{
    if (old)
    {
        // The dependency is removed while the reference still keeps the old value alive. The
        // caller stores the returned pointer as its new value.
        old->removeDependent(dependent);
        old->release();
    }
    if (fresh)
    {
        fresh->addRef();
        fresh->addDependent(dependent);
    }
    return fresh;
}

void raiseMaximum(UValue* value, int32_t count)
{
    // Only ever raises the limit: five tabs turn a maximum of 2 into 4, the last 0-based index,
    // while 7 stays.
    if (value && value->getMax() < count - 1)
        value->setMax(count - 1);
}

}  // namespace TabStrip
