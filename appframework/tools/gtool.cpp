/*
 * Holds the state common to editing tools: the view, a list of options, the tag of the current
 * option and a cursor state. The tag ties these together, as icon, cursor and current index are
 * all found by searching the options for it. Changes of the tag or the view are reported to the
 * view in a "ToolConfigure" message that carries the tool itself. Subclasses override the virtual
 * calls for manipulators, cursors and icons.
 */
#include "appframework/tools/gtool.h"

#include "appframework/tools/gmanipulator.h"
#include "appframework/tools/gtooloption.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/views/uview.h"

CM_DEFINE_CLASS(GTool, CmObject)

GTool::GTool(UView* view) : view(view)
{
    options.setOwnership(CmContainer::kOwned);
}

// The view, the modifier flags and the cursor last shown keep their defaults, so a copy has to be
// bound with setView before it can send messages.
GTool::GTool(const GTool& other)
    : CmObject(other), IViewerTool(other), flags(other.flags), optionTag(other.optionTag), state(other.state)
{
    options.setOwnership(CmContainer::kOwned);
    // Options are cloned rather than shared because each tool's list owns its entries.
    for (int32_t i = 0; i < other.options.getCount(); ++i)
        if (CmObject* option = other.options.at(i))
            options.add(option->clone());
}

GTool::~GTool() = default;

GManipulator* GTool::createManipulator(UView*, const FTypes::Point&)
{
    return nullptr;
}

bool GTool::perform(GManipulator* manipulator)
{
    return manipulator && manipulator->perform();
}

// Tag -1 suppresses the message here only; setOptionTag sends it for any tag. A null view just
// unbinds the tool.
void GTool::setView(UView* newView)
{
    view = newView;
    if (view && optionTag != -1)
        sendConfigure();
}

void GTool::onMouseMove(const FTypes::Point&, bool) {}

// The caller must have checked that view is not null. The message lives on the stack, so a
// receiver must not keep a pointer to it.
void GTool::sendConfigure()
{
    FMessage message("ToolConfigure");
    message.setInt("OptionTag", optionTag);
    message.setObject("Tool", this, 0);
    view->handleMessage(&message);
}

CmRef<UCursor> GTool::getToolCursor(const FTypes::Point&)
{
    // A state from 1 to 5 takes precedence over the current option's cursor; any other value falls
    // through to the option.
    switch (state)
    {
        case kStateCursor6:
            return CmRef<UCursor>::adopt(UCursor::getCursor(6));
        case kStateCursor7:
            return CmRef<UCursor>::adopt(UCursor::getCursor(7));
        case kStateTheme8:
            return CmRef<UCursor>::adopt(UCursor::createThemeCursor(8));
        case kStateTheme7:
            return CmRef<UCursor>::adopt(UCursor::createThemeCursor(7));
        case kStateCursor11:
            return CmRef<UCursor>::adopt(UCursor::getCursor(11));
        default:
            break;
    }
    // The option keeps its own reference to the cursor, so this one is retained, while the cursors
    // obtained by id are adopted.
    if (optionTag >= 0)
        if (GToolOption* option = findOption(optionTag); option && option->getCursor())
            return CmRef<UCursor>::retain(option->getCursor());
    return CmRef<UCursor>::adopt(UCursor::getCursor(0));
}

CmObject* GTool::getCursor(const FTypes::Point& point)
{
    // The caller gets a bare pointer, so the reference is parked in the member; the next call
    // replaces it.
    shownCursor = getToolCursor(point);
    return shownCursor.get();
}

UBitmap* GTool::getIcon()
{
    GToolOption* option = optionTag >= 0 ? findOption(optionTag) : nullptr;
    return option ? option->getIcon() : nullptr;
}

void GTool::setOptionTag(int32_t tag)
{
    // The tag is stored before anyone is told, so dependents and the view read the new value.
    // Setting the same tag again notifies again.
    optionTag = tag;
    changed(1);
    if (view)
        sendConfigure();
}

void GTool::addOption(const char* name, int32_t tag, UBitmap* icon, UCursor* cursor)
{
    // Adding tags 5 and then 7 to an empty list leaves 5 current. The member is written directly,
    // which is why no message goes out.
    if (options.getCount() == 0)
        optionTag = tag;
    options.add(new GToolOption(name, tag, icon, cursor));
}

bool GTool::hasOption(const char* name, int32_t tag) const
{
    for (int32_t i = 0; i < options.getCount(); ++i)
    {
        auto* option = static_cast<GToolOption*>(options.at(i));
        // Name and tag must both match; a null name matches an option whose name is empty.
        if (option->getTag() == tag && option->getName().compareCString(name ? name : "") == 0)
            return true;
    }
    return false;
}

GToolOption* GTool::getOptionAt(int32_t index) const
{
    if (index < 0 || index >= options.getCount())
        return nullptr;
    // The cast is unchecked, so the list may hold nothing but GToolOption objects.
    return static_cast<GToolOption*>(options.at(index));
}

GToolOption* GTool::findOption(int32_t tag) const
{
    // With duplicate tags the earliest option wins, here as in currentOptionIndex.
    for (int32_t i = 0; i < options.getCount(); ++i)
        if (auto* option = static_cast<GToolOption*>(options.at(i)); option->getTag() == tag)
            return option;
    return nullptr;
}

int32_t GTool::currentOptionIndex() const
{
    for (int32_t i = 0; i < options.getCount(); ++i)
        if (static_cast<GToolOption*>(options.at(i))->getTag() == optionTag)
            return i;
    return -1;
}

void GTool::selectOptionAt(int32_t index)
{
    // An index outside the list, including the -1 from currentOptionIndex, changes nothing and
    // sends nothing.
    if (GToolOption* option = getOptionAt(index))
        setOptionTag(option->getTag());
}

bool GTool::setState(int32_t newState)
{
    if (state == newState)
        return false;
    state = newState;
    return true;
}

// Answers null when there is no current wizard or it has no description.
UBitmap* GTool::getSkinBitmap(const char* name)
{
    UIWizard* wizard = UIWizard::currentWizard;
    UIDescription* description = wizard ? wizard->peekDescription() : nullptr;
    return description ? description->getBitmap(name) : nullptr;
}
