/*
 * Implements a scripted viewer for the tool tests: calls from manipulators, drags and messages
 * become text lines in one log, while queries are answered from plain fields that the test sets
 * beforehand. Hooks run in the middle of a call, so a test can act while the caller is still at
 * work. Object lookups go through a list that pairs an object with the rectangle it was added
 * with. That list adopts what it creates, whereas the last interpreted action is counted by hand.
 */
#include "appframework/tests/tools/toolstesthelpers.h"

#include <cstring>

#include "appframework/tools/gdragfeedback.h"
#include "appframework/tools/gmanipulator.h"
#include "base/messaging/fmessage.h"
#include "gui/commands/gaction.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"

namespace toolstest
{

std::string pointText(const FTypes::Point& point)
{
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

TestViewer::~TestViewer()
{
    // Balances the addRef made in handleMessage, because keptAction is a plain pointer and does
    // not release by itself.
    if (keptAction)
        keptAction->release();
}

bool TestViewer::isKindOf(const char* name) const
{
    return (name && std::strcmp(name, kViewerClassName) == 0) || UView::isKindOf(name);
}

CmObject* ShownObjects::add(const FTypes::Rect& rect)
{
    // The list adopts the new object's first reference, so the pointer returned below is borrowed
    // and callers must not release it.
    entries.push_back({CmRef<CmObject>::adopt(new URect(rect)), rect});
    return entries.back().object.get();
}

bool ShownObjects::getRect(CmObject* object, FTypes::Rect& out) const
{
    for (const Entry& entry : entries)
        if (entry.object.get() == object)
        {
            out = entry.rect;
            return true;
        }
    return false;
}

CmObject* ShownObjects::findAt(const FTypes::Point& point) const
{
    // Walks backwards so that of two overlapping rectangles the one added later wins.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (entry->rect.pointInside(point))
            return entry->object.get();
    return nullptr;
}

bool ShownObjects::collectIn(const FTypes::Rect& rect, CmContainer& out) const
{
    bool any = false;
    for (const Entry& entry : entries)
    {
        // Works on a copy, so the stored rectangle stays as it was added.
        FTypes::Rect common = entry.rect;
        if (common.intersect(rect))
        {
            out.add(entry.object.get());
            any = true;
        }
    }
    return any;
}

void TestViewer::manipulatorMoved(GManipulator* manipulator, CmObject* object)
{
    const auto* point = static_cast<UPoint*>(object);
    // The cast is unchecked: object must be a UPoint or null, and null is logged as "-".
    log.push_back("manipulatorMoved " + (point ? pointText(*point) : std::string("-")));
    if (movedHook)
        movedHook(manipulator);
}

bool TestViewer::snapPoint(FTypes::Point& point, CmObject*)
{
    if (grid > 0)
    {
        // The second modulo keeps the remainder positive for negative coordinates. With grid 10,
        // 13 goes to 10, and -3 has remainder -3, then 7, and goes to -10 instead of 0.
        point.x -= ((point.x % grid) + grid) % grid;
        point.y -= ((point.y % grid) + grid) % grid;
    }
    return true;
}

bool TestViewer::getSelectionBounds(GSelection*, FTypes::Rect& out)
{
    // Without bounds, out keeps whatever the caller put there.
    if (hasBounds)
        out = bounds;
    return hasBounds;
}

void TestViewer::getDragOffset(const FTypes::Point&, UDragPack*, FTypes::Point& out)
{
    out = dragOffset;
}

bool TestViewer::getDragBounds(UDragPack*, FTypes::Rect& out)
{
    if (hasForeignBounds)
        out = foreignBounds;
    return hasForeignBounds;
}

bool TestViewer::getDragText(const FTypes::Point& position, UDragPack*, FTypes::String& out)
{
    // Logged before the label is checked, so a refused query shows up in the log too.
    log.push_back("dragText " + pointText(position));
    if (dragLabel.empty())
        return false;
    out = dragLabel.c_str();
    return true;
}

void TestViewer::showCrossHair(const FTypes::Point& point, UDataPackage*, bool, bool)
{
    log.push_back("showCrossHair " + pointText(point));
    crossHairShown = true;
    crossHair = point;
}

void TestViewer::moveCrossHair(const FTypes::Point& point, UDataPackage*, bool)
{
    log.push_back("moveCrossHair " + pointText(point));
    // Leaves crossHairShown alone, so a move without an earlier show is logged but
    // getCrossHairPosition still answers false.
    crossHair = point;
}

void TestViewer::hideCrossHair(bool)
{
    log.push_back("hideCrossHair");
    crossHairShown = false;
}

bool TestViewer::getCrossHairPosition(FTypes::Point& out)
{
    if (crossHairShown)
        out = crossHair;
    return crossHairShown;
}

bool TestViewer::onDragEnter(const FTypes::Point&, UDragPack* drag)
{
    auto* feedback = new GDragFeedback(this, drag);
    // The flags are read when the drag enters; changing feedbackFlags later does not reach this
    // feedback.
    feedback->setFlags(feedbackFlags);
    drag->setFeedback(feedback);
    return true;
}

bool TestViewer::onDragOver(const FTypes::Point&, UDragPack*)
{
    if (overHook)
        overHook();
    return true;
}

int32_t TestViewer::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Interpret"))
        return UView::handleMessage(message);
    auto* action = static_cast<GAction*>(message->getObject("Action"));
    log.push_back(std::string("Interpret ") + (action ? action->getName().text() : "-"));
    // Runs before the action is kept, so inside the hook keptAction is still the previous one.
    if (interpretHook)
        interpretHook(action);
    if (action)
    {
        // The new reference is taken before the old one is dropped. If the same action arrives
        // twice, releasing first could destroy it.
        action->addRef();
        if (keptAction)
            keptAction->release();
        keptAction = action;
    }
    return 1;
}

void TestViewer::selectionDidChange(GSelection*)
{
    log.push_back("selectionDidChange");
    if (selectionHook)
        selectionHook();
}

bool TestViewer::getObjectRect(CmObject* object, FTypes::Rect& out)
{
    return objects.getRect(object, out);
}

CmObject* TestViewer::findObjectAt(const FTypes::Point& point)
{
    return objects.findAt(point);
}

bool TestViewer::collectObjectsInRect(const FTypes::Rect& rect, CmContainer& out)
{
    return objects.collectIn(rect, out);
}

void TestViewer::onDirectManipulation(GManipulator* manipulator, const FTypes::Point& point)
{
    log.push_back("direct " + std::to_string(manipulator->getPhase()) + " " + pointText(point));
}

CmObject* TestViewer::addObject(const FTypes::Rect& rect)
{
    return objects.add(rect);
}

GSelectionList& TestViewer::useSelection()
{
    // A second call replaces the selection, and the viewer then drops its reference to the earlier
    // one.
    selection = CmRef<GSelectionList>::adopt(new GSelectionList);
    return *selection;
}

std::vector<std::string> TestViewer::linesStarting(const char* prefix) const
{
    std::vector<std::string> lines;
    for (const std::string& line : log)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

}  // namespace toolstest
