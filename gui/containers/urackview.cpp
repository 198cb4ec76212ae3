/*
 * Keeps a column of expandable sections and a second list, panels, of those that can be opened and
 * closed by index, title or bit mask. addChild and removeChild keep that list in step with the
 * children, and its order gives the panel indexes. The stepping methods find the first open panel
 * and end in setPanelOpen, which closes the others; the mask, all-open and restore paths set each
 * panel directly, so several may be open.
 */
#include "gui/containers/urackview.h"

#include <algorithm>
#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/containers/uexpandview.h"

CM_DEFINE_CLASS(URackView, URowColumn)

URackView::URackView(const FTypes::Rect& rect) : URowColumn(rect, 0x2)
{
    setFlag(kKeepsState, true);
}

URackView::~URackView()
{
    panels.clear();
}

CmObject* URackView::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    URackView* copy = new URackView(getRect());
    copySettingsTo(*copy);
    return copy;
}

bool URackView::addChild(UView* child)
{
    bool added = URowColumn::addChild(child);
    // Exactly the class: a derived section is not a panel.
    if (child && child->getClassInfo() == &UExpandView::classRecord &&
        std::find(panels.begin(), panels.end(), child) == panels.end())
        panels.push_back(static_cast<UExpandView*>(child));
    return added;
}

bool URackView::removeChild(UView* child)
{
    // Taken off the list first, so that no pointer to the child remains once the base class lets
    // go of it.
    panels.erase(std::remove(panels.begin(), panels.end(), child), panels.end());
    return URowColumn::removeChild(child);
}

int32_t URackView::handleMessage(FMessage* message)
{
    // Only answers a query; other messages get 0 and are not passed to the base class.
    return message && message->isName("UExpandViewAware") ? 1 : 0;
}

UExpandView* URackView::getPanel(int32_t index) const
{
    return index >= 0 && index < getPanelCount() ? panels[size_t(index)] : nullptr;
}

void URackView::setPanelOpen(UView* panel, bool open)
{
    if (!panel)
        return;
    // Closing touches this panel alone. Opening closes all others, so the panel must be in the
    // list, or everything ends up closed.
    if (!open)
    {
        if (UExpandView* section = cmCast<UExpandView>(panel))
            section->setExpanded(false);
        return;
    }
    for (UExpandView* each : panels)
        each->setExpanded(each == panel);
}

void URackView::openExclusively(int32_t index)
{
    if (UExpandView* panel = getPanel(index))
        setPanelOpen(panel, true);
}

void URackView::openNext()
{
    const int32_t open = getFirstOpen();
    // Wraps around: with three panels, 0 leads to 1, and 2 or none open leads to 0.
    openExclusively(open < 0 || open + 1 >= getPanelCount() ? 0 : open + 1);
}

void URackView::openPrevious()
{
    const int32_t open = getFirstOpen();
    // Without panels this passes -1, which getPanel turns into null, so nothing happens.
    openExclusively(open <= 0 ? getPanelCount() - 1 : open - 1);
}

void URackView::openFirst()
{
    openExclusively(0);
}

void URackView::setAllOpen(bool open)
{
    for (UExpandView* panel : panels)
        panel->setExpanded(open);
}

void URackView::setOpenByMask(uint32_t bits)
{
    // Bits 5 (binary 101) open panels 0 and 2 and close the rest. The test for 32 must come before
    // the shift, which is undefined from there on; later panels are closed.
    for (size_t i = 0; i < panels.size(); ++i)
        panels[i]->setExpanded(i < 32 && (bits & (1u << i)) != 0);
}

int32_t URackView::getFirstOpen() const
{
    for (size_t i = 0; i < panels.size(); ++i)
        if (panels[i]->isExpanded())
            return int32_t(i);
    return -1;
}

UExpandView* URackView::findPanel(const char* title) const
{
    // Null is compared as an empty title, and the first of several equal titles wins.
    for (UExpandView* panel : panels)
        if (std::strcmp(panel->getTitleText(), title ? title : "") == 0)
            return panel;
    return nullptr;
}

bool URackView::isPanelOpen(const char* title) const
{
    UExpandView* panel = findPanel(title);
    return panel && panel->isExpanded();
}

bool URackView::setPanelOpenByTitle(const char* title, bool open, bool exclusive)
{
    UExpandView* panel = findPanel(title);
    if (!panel)
        return false;
    if (exclusive)
        setPanelOpen(panel, open);
    else
        panel->setExpanded(open);
    return true;
}

bool URackView::writeToAttributes(FAttributes& attributes)
{
    // The title is the key, so panels need distinct titles to keep separate states.
    for (UExpandView* panel : panels)
        attributes.setInt32(panel->getTitleText(), panel->isExpanded() ? 1 : 0);
    return true;
}

bool URackView::readFromAttributes(FAttributes& attributes)
{
    for (UExpandView* panel : panels)
    {
        int64_t stored = 0;
        const bool found = attributes.findInt64(panel->getTitleText(), &stored);
        // A panel without a stored entry is closed.
        panel->setExpanded(found && stored > 0);
    }
    return true;
}
