/*
 * Builds the organizer window from a skin template and turns its controls into calls on the window
 * manager. The constructor fills the named values first and then creates the content, which asks
 * the panel for its values and its two tables by name. From then on a changed value arrives in
 * update and goes through valueChanged to an action, while a change in the manager arrives in the
 * same update and refreshes both tables. The tables and the title label are remembered as plain
 * pointers that stay null if the template lacks them, so the code that uses them checks first. The
 * destructor takes the content down before the values it is bound to.
 */
#include "gui/windowmanager/uwindowmanagerpanel.h"

#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/alerts/ualert.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixview.h"
#include "gui/text/ulabel.h"
#include "gui/values/uvalue.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "gui/windowmanager/uwindowmanagerdef.h"
#include "io/settings/defaults/fdefaultpool.h"

// Made by name like the other window classes.
CM_DEFINE_CLASS_RECORD(
    UWindowManagerPanel, UPanel, []() -> CmObject* { return new UWindowManagerPanel; }, 0)

namespace
{

UTranslatableText organizerTitleText{"Organize Workspaces"};
UTranslatableText projectLayoutsTitleText{"Workspace Presets (in Project)"};
UTranslatableText globalLayoutsTitleText{"Workspace Presets (Global)"};
UTranslatableText activeWorkspaceAlertText{"The active workspace cannot be removed!"};
UTranslatableText activeWorkspaceAlertButton{"OK"};
UTranslatableText organizerNameColumnText{"Name"};
UTranslatableText organizerLockedColumnText{"Locked"};
UTranslatableText organizerIdColumnText{"ID"};

// The value names, by tag.
constexpr const char* organizerValueNames[UWindowManagerPanel::kValueCount] = {
    "newWorkspace",
    "removeWorkspace",
    "activateWorkspace",
    "newLayout",
    "removeLayout",
    "restoreLayout",
    "useIDs",
    "keepOpen",
    "projectLayouts",
    "ok",
    "layout2workspace",
    "workspace2layout",
    "autoInstantiateLayouts",
};

// These names must match the view names in the skin template; createView and viewCreated recognise
// the custom parts by nothing else.
constexpr const char* kWorkspaceListName = "workspaceList";
constexpr const char* kLayoutListName = "layoutList";
constexpr const char* kLayoutsTitleName = "layoutsTitle";
constexpr int32_t kOrganizerHeaderHeight = 16;
constexpr int32_t kOrganizerMaximumHeight = 10000;

// The window manager opens this panel as its organizer.
const bool organizerFactoryInstalled = []
{
    // Runs during static initialisation, so the manager can open the organizer without depending
    // on this class directly.
    UWindowManager::setOrganizerFactory(&UWindowManagerPanel::create);
    return true;
}();

bool isOrganizerButton(int32_t tag)
{
    // True for tags 0 to 5 and for 10 and 11. These are momentary buttons, whose value changes on
    // press and again on release; the toggles are left out because they must act on being switched
    // off too.
    return (tag >= UWindowManagerPanel::kNewWorkspace && tag <= UWindowManagerPanel::kRestoreLayout) ||
           tag == UWindowManagerPanel::kLayoutToWorkspace || tag == UWindowManagerPanel::kWorkspaceToLayout;
}

}  // namespace

// The order matters: values exist and hold the manager's flags before the template is built,
// because building it calls getValue, createView and viewCreated, and these read the values. A
// skin without the template skips the sizing but still leaves a working, empty panel.
UWindowManagerPanel::UWindowManagerPanel()
    : UPanel(FTypes::Rect(100, 100, 400, 400), kStyle, getTranslatedText(organizerTitleText))
{
    (void)organizerFactoryInstalled;
    UWindowManager* manager = UWindowManager::instance();
    // Each tag is also the index into organizerValueNames, so the enum and the name array have to
    // stay in the same order.
    for (int32_t tag = 0; tag < kValueCount; ++tag)
        values.addBoolValue(this, tag, organizerValueNames[tag]);
    const uint16_t flags = manager->getFlags();
    values.setValueByTag(kUseIds, (flags & UWindowManager::kUseLayoutIds) ? 1 : 0);
    values.setValueByTag(kProjectLayouts, (flags & UWindowManager::kUseProjectLayouts) ? 1 : 0);
    values.setValueByTag(kAutoInstantiate, (flags & UWindowManager::kAutoInstantiate) ? 1 : 0);
    values.setValueByTag(kKeepOpen, 1);

    UScheme* scheme = UScheme::getCurrentScheme();
    // Without a scheme all metrics count as 0, and the four size limits below come out as 60, 150,
    // 140 and 10000.
    const int32_t m0 = scheme ? scheme->getMetric(0) : 0;
    const int32_t m1 = scheme ? scheme->getMetric(1) : 0;
    const int32_t m2 = scheme ? scheme->getMetric(2) : 0;
    const int32_t m9 = scheme ? scheme->getMetric(9) : 0;
    if (UView* content = UIWizard::getInstance()->createViewByName(kTemplateName, this, nullptr))
    {
        addChild(content);
        sizeToFit(m0, m0);
        content->setAttachment(kAttachMask);
        setSizeLimits(FTypes::Rect(6 * m0 + 3 * m2 + 60, 12 * m0 + 2 * m1 + 2 * m9 + 150, 10 * m0 + 6 * m2 + 140,
                                   kOrganizerMaximumHeight));
    }
    // Done last, so the manager's changes reach update only once the values and any tables are in
    // place.
    manager->addDependent(this);
}

UWindowManagerPanel::~UWindowManagerPanel()
{
    // The built content holds the panel as its controller and lets go of it
    // when it goes: it goes while the controller part still exists.
    removeAll();
    // The views went with the content; clearing the pointers keeps the rest of the teardown from
    // reaching deleted views through them.
    workspaceList = nullptr;
    layoutList = nullptr;
    layoutsTitle = nullptr;
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->setInt(kDefaultsGroup, kKeepOpenKey, values.getValueByTag(kKeepOpen));
    if (UWindowManager* manager = UWindowManager::existingInstance())
        manager->removeDependent(this);
    // Emptied last, because "keepOpen" is still read from the values above when it is stored in
    // the defaults.
    values.removeAll();
}

UWindow* UWindowManagerPanel::create()
{
    return new UWindowManagerPanel;
}

UValue* UWindowManagerPanel::getValue(const char* name)
{
    return values.getValue(name);
}

UView* UWindowManagerPanel::createView(FViewNode* node, UIDescription*)
{
    if (!node)
        return nullptr;
    if (CmObject::isSameName(kWorkspaceListName, node->getName()))
        return createList(node->getRect(), true);
    if (CmObject::isSameName(kLayoutListName, node->getName()))
        return createList(node->getRect(), false);
    return nullptr;
}

UView* UWindowManagerPanel::viewCreated(UView* view, FViewNode* node)
{
    if (node && CmObject::isSameName(kLayoutsTitleName, node->getName()))
        if (ULabel* label = cmCast<ULabel>(view))
        {
            layoutsTitle = label;
            // The label gets its text right away from the "projectLayouts" value, which the
            // constructor has already set; later changes of that value call retitleLayouts again.
            retitleLayouts();
        }
    return view;
}

int32_t UWindowManagerPanel::countRows(bool workspaces)
{
    UWindowManager* manager = UWindowManager::existingInstance();
    // With no manager there are no rows, so a refreshed table simply becomes empty.
    if (!manager)
        return 0;
    return workspaces ? manager->getWorkspaceCount() : manager->getLayoutCount();
}

// Makes one of the two tables, remembers it in the matching member and selects the row of the
// active workspace or current layout. Only the workspace table gets the ID column.
UMatrixView* UWindowManagerPanel::createList(const FTypes::Rect& rect, bool workspaces)
{
    auto* columns = new UColumnList;
    columns->addColumn(25, "#", 15);
    columns->addColumn(185, getTranslatedText(organizerNameColumnText), 50);
    columns->addColumn(55, getTranslatedText(organizerLockedColumnText), 15);
    if (workspaces)
        columns->addColumn(25, getTranslatedText(organizerIdColumnText), 15);
    auto* definition = new UWindowManagerDef(workspaces);
    auto* list = new UMatrixView(rect, kListStyle, definition, columns, kOrganizerHeaderHeight, 0);
    (workspaces ? workspaceList : layoutList) = list;

    list->setRowCount(countRows(workspaces));
    UWindowManager* manager = UWindowManager::instance();
    const int32_t current = workspaces ? manager->getActiveWorkspaceIndex() : manager->getCurrentLayoutIndex();
    // The index is negative when nothing is active or current, and then no row is selected.
    if (current >= 0)
        list->selectRow(current);
    // The definition is given the value object rather than its present state, so opening a row can
    // follow the "keepOpen" switch as it stands at that moment.
    definition->setKeepOpen(values.findValueByTag(kKeepOpen));
    return list;
}

void UWindowManagerPanel::refreshList(UMatrixView* list)
{
    if (!list)
        return;
    // The table is identified by comparing pointers: any list other than workspaceList is counted
    // as the layouts.
    const int32_t count = countRows(list == workspaceList);
    // The row count is set only when it differs, but the table is always invalidated, because a
    // new name or lock changes the contents without changing the count.
    if (count != list->getRowCount())
        list->setRowCount(count);
    list->invalidate();
}

void UWindowManagerPanel::retitleLayouts()
{
    if (layoutsTitle)
        layoutsTitle->setName(getTranslatedText(values.getValueByTag(kProjectLayouts) ? projectLayoutsTitleText
                                                                                      : globalLayoutsTitleText));
}

// Receives two kinds of change: those of the manager, which refresh the tables, and those of the
// panel's own values, which trigger actions. Anything else, including a value that is not in the
// container, goes to UPanel.
void UWindowManagerPanel::update(CmObject* subject, int32_t message)
{
    UWindowManager* manager = UWindowManager::existingInstance();
    if (manager && subject == manager)
    {
        refreshList(workspaceList);
        refreshList(layoutList);
        redraw(true);
        return;
    }
    UValue* value = cmCast<UValue>(subject);
    if (value && values.indexOf(value) >= 0)
    {
        valueChanged(value);
        return;
    }
    UPanel::update(subject, message);
}

void UWindowManagerPanel::valueChanged(UValue* value)
{
    const int32_t tag = value->getTag();
    // Buttons act when pressed, not when released.
    if (isOrganizerButton(tag) && value->getValue() != value->getMax())
        return;
    // An action may open, close or restore windows, this one among them.
    CmRef<UWindow> hold = CmRef<UWindow>::retain(this);
    UWindowManager* manager = UWindowManager::instance();
    const bool on = value->getValue() != 0;
    switch (tag)
    {
        // Workspace and layout buttons come in pairs that share one helper; the comparison with
        // the tag tells the helper which side was pressed.
        case kNewWorkspace:
        case kNewLayout:
            addEntry(tag == kNewWorkspace);
            break;
        case kRemoveWorkspace:
        case kRemoveLayout:
            removeSelected(tag == kRemoveWorkspace);
            break;
        case kActivateWorkspace:
        case kRestoreLayout:
            openFirstSelected(tag == kActivateWorkspace);
            break;
        // Only the workspace table has an ID column, so only it is redrawn here.
        case kUseIds:
            manager->setUseLayoutIds(on);
            if (workspaceList)
                workspaceList->invalidate();
            break;
        // This switches which layout list the manager shows, so the row count and the title above
        // the table may both be out of date.
        case kProjectLayouts:
            manager->setUseProjectLayouts(on);
            refreshList(layoutList);
            retitleLayouts();
            break;
        case kOk:
            manager->updateMenus();
            postClose();
            break;
        case kLayoutToWorkspace:
        case kWorkspaceToLayout:
            convertSelected(tag == kLayoutToWorkspace);
            break;
        case kAutoInstantiate:
            manager->setAutoInstantiate(on);
            break;
        default:
            // "keepOpen" is read when a row is opened and stored at the end.
            break;
    }
}

// Creates the entry, shows its row as the sole selection and opens the name editor on it. A
// negative index means nothing was created, and then the table is left as it was.
void UWindowManagerPanel::addEntry(bool workspace)
{
    UWindowManager* manager = UWindowManager::instance();
    const int32_t index = workspace ? manager->newWorkspace(false) : manager->captureNewLayout(false);
    UMatrixView* list = workspace ? workspaceList : layoutList;
    if (index < 0 || !list)
        return;
    // The table must have the new row before it can be selected, scrolled to or measured.
    refreshList(list);
    list->deselectAll();
    list->selectRow(index);
    list->scrollCellIntoView(-1, index);
    URect cell;
    auto* definition = cmCast<UWindowManagerDef>(list->getDefinition());
    if (definition && list->getCellRect(UWindowManagerDef::kNameColumn, index, cell))
        definition->editName(cell, index);
}

// Removes the selected entries, except the active workspace, for which an alert is shown while the
// other selected rows still go. With rows 1 and 3 selected, 3 goes first and 1 keeps its number;
// starting with 1 would move the old row 3 to 2.
void UWindowManagerPanel::removeSelected(bool workspaces)
{
    UMatrixView* list = workspaces ? workspaceList : layoutList;
    if (!list)
        return;
    UWindowManager* manager = UWindowManager::instance();
    // Taken before anything goes: each removal refreshes the table. From the
    // last row up, so the rows still to come keep their positions.
    const std::vector<int32_t> rows = UWindowManagerDef::selectedRows(list);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    {
        if (!workspaces)
            manager->removeLayout(*row);
        else if (manager->getWorkspace(*row) == manager->getActiveWorkspace())
            UAlert::showNoteAlert(getTranslatedText(activeWorkspaceAlertText),
                                  getTranslatedText(activeWorkspaceAlertButton));
        else
            manager->removeWorkspace(*row);
    }
    // The rows moved up: a selection left by row number would now name
    // other entries.
    list->deselectAll();
    refreshList(list);
}

// Opens only the first selected row, even when several are selected; with no table or no selection
// it does nothing.
void UWindowManagerPanel::openFirstSelected(bool workspaces)
{
    UMatrixView* list = workspaces ? workspaceList : layoutList;
    const int32_t row = list ? list->getFirstSelected() : -1;
    if (row < 0)
        return;
    UWindowManager* manager = UWindowManager::instance();
    if (workspaces)
        manager->activateWorkspace(row);
    else
        manager->restoreLayoutAt(row);
    // Read after the action, which may itself have closed this window; the reference held in
    // valueChanged keeps the panel and its values alive until then.
    if (values.getValueByTag(kKeepOpen) == 0)
        postClose();
}

void UWindowManagerPanel::convertSelected(bool layoutsToWorkspaces)
{
    UWindowManager* manager = UWindowManager::instance();
    // The selection is copied once before the loop, so table refreshes caused by a conversion do
    // not change which rows are visited.
    for (int32_t row : UWindowManagerDef::selectedRows(layoutsToWorkspaces ? layoutList : workspaceList))
    {
        if (layoutsToWorkspaces)
            manager->layoutToWorkspace(row);
        else
            manager->workspaceToLayout(row);
    }
}
