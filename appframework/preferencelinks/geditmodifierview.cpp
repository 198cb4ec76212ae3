/*
 * Lets the user give modifier key combinations to the actions of a group. The constructor builds a
 * list of the pool's groups, a table of the chosen group's actions, a display of the keys held now
 * and an "Assign" button. The list and the button report to update, which leads to showGroup or
 * assign. onIdle polls the keyboard and keeps the result in shownFlags, which assign then writes
 * to the selected row. The definition holds the group that the table shows, so showGroup has to
 * set it before assign can do anything.
 */
#include "appframework/preferencelinks/geditmodifierview.h"

#include "appframework/preferencelinks/ptoolactiondef.h"
#include "appframework/preferences/gpreferencemanager.h"
#include "base/object/cmcast.h"
#include "gui/alerts/ualert.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/controls/uframe.h"
#include "gui/language/translated.h"
#include "gui/language/utranslator.h"
#include "gui/overlays/useparatorview.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixview.h"
#include "gui/tables/ustringlist.h"
#include "gui/text/ulabel.h"
#include "gui/text/utextdisplay.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platforminput.h"

// Made by name: an empty view showing no modifier pool.
CM_DEFINE_CLASS_RECORD(
    GEditModifierView, UView, []() -> CmObject* { return new GEditModifierView(FTypes::Rect(), nullptr); }, 0)

namespace
{

// Scheme metrics of the layout: the margin, the button height and the data
// field height.
constexpr int32_t kMarginMetric = 0;
constexpr int32_t kButtonHeightMetric = 1;
constexpr int32_t kFieldHeightMetric = 3;

// Without a scheme every metric counts as 0, so margins and heights collapse but the views are
// still made.
int32_t metric(int32_t index)
{
    UScheme* scheme = UScheme::getCurrentScheme();
    return scheme ? scheme->getMetric(index) : 0;
}

}  // namespace

// The view keeps its own reference to the pool, which may be null; the list then stays empty.
GEditModifierView::GEditModifierView(const FTypes::Rect& rect, GEditModifierPool* shown)
    : UView(rect), pool(CmRef<GEditModifierPool>::retain(shown))
{
    const int32_t m0 = metric(kMarginMetric);
    const int32_t m1 = metric(kButtonHeightMetric);
    const int32_t m3 = metric(kFieldHeightMetric);
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    const int32_t listRight = m0 + kGroupListWidth;
    // Divides before multiplying, so the result is a multiple of 3: a height of 203 gives 50 * 3 =
    // 150.
    const int32_t listBottom = height / 4 * 3;

    groupList = new UStringList(FTypes::Rect(m0, m0, listRight, listBottom),
                                UMatrixView::kSelect | UMatrixView::kExclusive | UMatrixView::kSelectAlways, 0,
                                translated("Categories"));
    // The rows carry the group names, and showGroup finds a group again by its row's text. Two
    // groups of the same name could not be told apart there.
    for (int32_t i = 0; pool && i < pool->getGroupCount(); i++)
        groupList->addString(pool->getGroup(i)->getName().text());
    groupList->setAttachment(kAttachLeft | kAttachTop | kAttachBottom);
    addChild(groupList);
    // Selected before the controller is set, because update would reach for the definition and the
    // table, which do not exist yet. The call at the end of the constructor shows this first
    // selection instead.
    groupList->setSelectedIndex(0);
    groupList->setController(this, kGroupListTag);

    auto* columns = new UColumnList;
    columns->addColumn(kActionColumnWidth, translated("Action"));
    columns->addColumn(kModifiersColumnWidth, translated("Modifiers"));
    definition = new PToolActionDef;
    table = new UMatrixView(FTypes::Rect(listRight, m0, width - m0, listBottom),
                            UMatrixView::kSelect | UMatrixView::kExclusive | UMatrixView::kSelectAlways |
                                UMatrixView::kClickSelects,
                            definition, columns);
    table->setAttachment(kAttachMask);
    addChild(table);
    // The user moves the border between list and table.
    auto* separator = new USeparatorView(groupList, table, 0, nullptr);
    const int32_t tableWidth = table->getRect().right - table->getRect().left;
    // The limits follow the table's width at construction: 600 gives 100 and 150.
    separator->setFirstLimit(tableWidth / 6);
    separator->setSecondLimit(tableWidth / 4);
    addChild(separator);

    const int32_t displayTop = listBottom + m0;
    display = new UTextDisplay(FTypes::Rect(m0, displayTop, listRight, displayTop + m3),
                               UTextDisplay::kBorder | UTextDisplay::kNoTitle, nullptr, "", kGroupListWidth);
    display->setAttachment(kAttachBottom);
    addChild(display);

    const int32_t buttonTop = displayTop + m3 + m0;
    assignButton =
        new UTextButton(FTypes::Rect(m0, buttonTop, listRight, buttonTop + m1), 0, nullptr, translated("Assign"));
    assignButton->setController(this, kAssignTag);
    assignButton->setAttachment(kAttachBottom);
    addChild(assignButton);

    // Stands to the right of the display and the button and spans the height of both.
    auto* hint =
        new UFrame(FTypes::Rect(listRight + m0, displayTop, width - m0, buttonTop + m1), UFrame::kGroupFrame, nullptr);
    hint->setAttachment(kAttachLeft | kAttachRight | kAttachBottom);
    auto* text = new ULabel(FTypes::Rect(m0, 0, hint->getWidth() - m0, hint->getHeight()),
                            translated("Press the 'Assign' Button while Holding Down Modifier Keys"), 1, 0);
    if (UScheme* scheme = UScheme::getCurrentScheme())
        if (UFont* font = scheme->getFont(0))
            text->setFont(*font);
    text->setAttachment(kAttachMask);
    hint->addChild(text);
    addChild(hint);

    setAttachment(kAttachMask);
    // Sends the list's selection through update as if the user had just made it, now that the
    // views showGroup needs are in place.
    update(groupList->getSelectionValue(), UValue::kChanged);
}

GEditModifierView::~GEditModifierView()
{
    // The children's values go after this view: they stop telling it.
    groupList->setController(nullptr, 0);
    assignButton->setController(nullptr, 0);
}

void GEditModifierView::update(CmObject* subject, int32_t)
{
    // Values are told apart by the tag given with setController; negative values are ignored.
    // Whatever its tag, a value ends here and is not compared with the pool.
    if (UValue* value = cmCast<UValue>(subject))
    {
        if (value->getTag() == kGroupListTag && value->getValue() >= 0)
            showGroup(value->getValue());
        else if (value->getTag() == kAssignTag && value->getValue() >= 0)
            assign();
        return;
    }
    if (subject && subject == pool.get())
        table->invalidate();
}

// A null group, from a missing pool or a name that is not found, empties the table and makes
// assign return early.
void GEditModifierView::showGroup(int32_t index)
{
    GEditModifiers* group = pool ? pool->find(groupList->getString(index).text()) : nullptr;
    definition->setGroup(group);
    // The table changes in one go: drawing waits until it is complete.
    UWindow* window = cmCast<UWindow>(getWindow());
    // Remembers the earlier state, so that a caller that already defers drawing keeps doing so.
    // The redraw below is then left to that caller.
    const bool wasDeferred = window && window->isDrawingDeferred();
    if (window)
        window->setDeferDrawing(true);
    table->invalidate();
    table->setRowCount(group ? group->getEntryCount() : 0);
    table->selectRow(0);
    if (window)
    {
        window->setDeferDrawing(wasDeferred);
        if (!wasDeferred)
            window->redraw();
    }
}

// Gives the combination on display to the selected row and keeps a non-zero combination from being
// assigned twice within the group. If row 0 holds 5 and row 2 is to get 5, the user is asked; on
// "Overwrite" row 0 becomes 0 and row 2 becomes 5.
void GEditModifierView::assign()
{
    GEditModifiers* group = definition->getGroup();
    const int32_t row = table->getFirstSelected();
    if (!group || row < 0 || row >= group->getEntryCount())
        return;
    // A copy, so that the check, the question and the assignment use the same combination even if
    // onIdle changes shownFlags while the alert is open.
    const int32_t flags = shownFlags;
    // No modifiers is no conflict: any number of entries may have 0, and assigning it clears the
    // row without a question.
    if (flags != 0)
    {
        for (int32_t other = 0; other < group->getEntryCount(); other++)
        {
            // The row itself is skipped, so assigning the combination it already has asks nothing.
            if (other == row || group->getEntryModifiers(other) != flags)
                continue;
            char question[GPreferenceManager::kNoticeBufferSize];
            const char* name = translated(group->getEntryName(other));
            GPreferenceManager::formatTranslated(
                question, "This modifier combination is used by %s.\nDo you want to overwrite it?", name);
            // Button 1 is "Overwrite"; anything else declines.
            if (UAlert::showCautionAlert(question, translated("Overwrite"), translated("Cancel")) != 1)
                return;
            group->setEntryModifiers(other, 0);
            table->redrawRow(other);
            break;
        }
    }
    group->setEntryModifiers(row, flags);
    table->redrawRow(row);
}

// Polls the modifier keys and touches the display only when they differ from the last state seen.
// The display therefore follows keys being released as well as pressed, and shownFlags matches the
// text the user sees when pressing "Assign".
void GEditModifierView::onIdle(uint32_t& time)
{
    UView::onIdle(time);
    const int32_t held = int32_t(PlatformInput::get().modifiers);
    if (held == shownFlags)
        return;
    shownFlags = held;
    FString text;
    PToolActionDef::getModifierText(held, text);
    display->setText(text.text() ? text.text() : "");
}

bool GEditModifierView::onAttached(UView* parent)
{
    // Polling is needed only while the view has a parent; onDetached switches it off again.
    setIdleEnabled(true);
    return UView::onAttached(parent);
}

bool GEditModifierView::onDetached(UView* parent)
{
    setIdleEnabled(false);
    return UView::onDetached(parent);
}
