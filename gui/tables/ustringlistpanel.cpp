/*
 * Offers a window with a string list to callers that know only an interface. The registered
 * factory makes the panel, open builds the window and its list, and the remaining calls pass
 * through to the list. The two pointers are set together in open and cleared together when the
 * window closes or the panel is destroyed, so a null in either means there is nothing to work on.
 */
#include "gui/tables/ustringlistpanel.h"

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/object/fuid.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ustringlist.h"
#include "gui/windows/udocwindow.h"

constinit const FUID IStringListPanel::iid(0xB7FB7C20, 0x9E0311D5, 0xBECC00A0, 0xC9A636BC);

namespace
{

FUnknown* createStringListPanel()
{
    UStringListPanel* panel = new UStringListPanel;
    // The caller's one reference, through the interface.
    return static_cast<IStringListPanel*>(panel);
}

void registerStringListPanel()
{
    FHostClasses::addClass(IStringListPanel::iid, &createStringListPanel);
}

FHostClassRegistrar stringListPanelRegistrar(&registerStringListPanel);

// Without a current scheme or a metric of that name the margin is 0 and the list fills the whole
// frame.
int32_t schemeMargin()
{
    UScheme* scheme = UScheme::getCurrentScheme();
    const int32_t index = UScheme::metricIndexFromName("margin");
    return scheme && index >= 0 ? scheme->getMetric(index) : 0;
}

}  // namespace

UStringListPanel::~UStringListPanel()
{
    if (!window)
        return;
    // The pointers are cleared and the listener is removed before close, so that closing cannot
    // call back into a panel that is being destroyed.
    UDocWindow* held = window;
    window = nullptr;
    list = nullptr;
    held->removeCloseListener(this);
    if (!held->isShown())
        held->close();
}

int32_t UStringListPanel::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == IStringListPanel::iid)
    {
        addRef();
        *object = static_cast<IStringListPanel*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

int32_t UStringListPanel::open(const char* title)
{
    // A second open leaves the existing window and its title alone; after the window has closed,
    // open builds a new one.
    if (window)
        return kResultFalse;
    window = new UDocWindow(kWindowFrame, kWindowStyle, title);
    const int32_t margin = schemeMargin();
    const FTypes::Rect bounds = window->getFrameBounds();
    // Bounds of 0, 0, 500, 500 with a margin of 10 give a list from 10, 10 to 490, 490.
    list = new UStringList(
        FTypes::Rect(bounds.left + margin, bounds.top + margin, bounds.right - margin, bounds.bottom - margin),
        kListOptions, 0, nullptr);
    list->setAttachment(UView::kAttachMask);
    window->addChild(list);
    window->center();
    window->addCloseListener(this);
    return kResultOk;
}

int32_t UStringListPanel::show(bool state)
{
    if (!window)
        return kNotInitialized;
    if (state)
        window->show();
    else
        window->hide();
    return kResultOk;
}

int32_t UStringListPanel::addString(const char* text)
{
    if (!list)
        return kNotInitialized;
    list->addString(text);
    return kResultOk;
}

int32_t UStringListPanel::removeAll()
{
    if (!list)
        return kNotInitialized;
    list->removeAllStrings();
    return kResultOk;
}

int32_t UStringListPanel::getCount()
{
    // Without a window the count is 0, not kNotInitialized, which a caller could take for a number
    // of rows.
    return list ? list->getCount() : 0;
}

void UStringListPanel::windowClosed(IWindow* closed)
{
    if (window && closed == static_cast<IWindow*>(window))
    {
        window = nullptr;
        list = nullptr;
    }
}
