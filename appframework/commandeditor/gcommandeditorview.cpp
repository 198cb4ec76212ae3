/*
 * Runs an editor in which picking a category refills the command list, picking a command refills
 * the key list, and the buttons change that command's bindings through the manager. Changes arrive
 * in update(), which recognises the manager and the key input by identity and the lists and
 * buttons by tag. The methods share the row numbers and three vectors, categoryKeys, commandKeys
 * and rowKeys, which run parallel to the lists. Code that adds or removes a list row must do the
 * same to its vector, or a row will stand for the wrong name or key.
 */
#include "appframework/commandeditor/gcommandeditorview.h"

#include <algorithm>
#include <cctype>

#include "appframework/commandeditor/commandalerttext.h"
#include "appframework/commandeditor/ukeycodeedit.h"
#include "appframework/commandeditor/ulistkeydialog.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/commands/keyfiles/gkeycommandfiles.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/alerts/ualert.h"
#include "gui/controls/uframe.h"
#include "gui/controls/ucontrol.h"
#include "gui/geometry/urect.h"
#include "gui/language/translated.h"
#include "gui/language/utranslator.h"
#include "gui/overlays/useparatorview.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ustringlist.h"
#include "gui/text/ulabel.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS_RECORD(GCommandEditorView, UView, nullptr, 0)

namespace
{

// Set while a category change refills the command list, whose own
// selection change must then not select a command.
bool gCategoryChanging = false;

constexpr uint32_t kListOptions = UScrollView::kVerticalBar | UScrollView::kBorder | UMatrixView::kSelect |
                                  UMatrixView::kExclusive | UMatrixView::kClickSelects;
constexpr int32_t kListShortening = 30;
constexpr int32_t kKeyListBottom = 120;
constexpr int32_t kPromptTop = 126;
constexpr int32_t kPromptBottom = 146;
constexpr int32_t kTextButtonKind = 0;
constexpr int32_t kMetricControlHeight = 1;
constexpr int32_t kMetricButtonWidth = 2;
constexpr int32_t kBoxKind = 2;
// Answers of the two-button alerts.
constexpr int32_t kFirstButton = 1;
constexpr int32_t kSecondButton = 2;

// Gives 0 when there is no current scheme, so the layout can still be computed, only without
// margins and control heights.
int32_t metric(int32_t index)
{
    UScheme* scheme = UScheme::getCurrentScheme();
    return scheme ? scheme->getMetric(index) : 0;
}

}  // namespace

// Creates the controls first and fills them last, since fillCategories() and fillCommands() write
// into the lists. categoryRow starts at 0, so the first category's commands are listed at once,
// while commandRow stays -1 and the editing buttons do nothing until a command is selected.
GCommandEditorView::GCommandEditorView(const FTypes::Rect& frame, GCommandManager* manager)
    : UView(frame, nullptr), manager(manager)
{
    const int32_t m0 = metric(UScheme::kMetricMargin);
    const int32_t m1 = metric(kMetricControlHeight);
    const int32_t schemeButtonWidth = metric(kMetricButtonWidth);
    const int32_t width = getWidth();
    const int32_t height = getHeight();
    // Both lists get a third of the width less kListShortening, and the box takes what is left.
    // With width 600 and m0 10 a list is 580 / 3 - 30 = 163 wide, the commands span 173 to 336 and
    // the box starts at 346, which leaves it 254.
    const int32_t listWidth = (width - 2 * m0) / 3 - kListShortening;

    categoryList = new UStringList(FTypes::Rect(0, 0, listWidth, height), kListOptions, 0, "Categories");
    categoryList->setAttachment(kAttachLeft | kAttachTop | kAttachBottom);
    categoryList->setController(this, kCategoryList);
    addChild(categoryList);
    const int32_t commandsLeft = listWidth + m0;
    commandList =
        new UStringList(FTypes::Rect(commandsLeft, 0, commandsLeft + listWidth, height), kListOptions, 0, "Commands");
    commandList->setAttachment(kAttachMask);
    commandList->setController(this, kCommandList);
    addChild(commandList);
    // The bar between the lists moves their facing edges; each list keeps at
    // least half its width.
    auto* listSeparator = new USeparatorView(categoryList, commandList, 0, nullptr);
    listSeparator->setFirstLimit(listWidth / 2);
    listSeparator->setSecondLimit(listWidth / 2);
    addChild(listSeparator);

    // The "Keyboard" box: keys, the key input and the buttons.
    const int32_t boxLeft = commandsLeft + listWidth + m0;
    auto* box = new UFrame(FTypes::Rect(boxLeft, 0, width, height), kBoxKind, "Keyboard");
    box->setAttachment(kAttachTop | kAttachRight | kAttachBottom);
    addChild(box);
    const URect client = box->getClientRect();
    const int32_t boxWidth = client.right - client.left;
    const int32_t inner = boxWidth - m0;
    // Three buttons share a row: narrower than the scheme's width when the
    // box is, so that none reaches past the box.
    const int32_t m2 = std::max(1, std::min(schemeButtonWidth, (boxWidth - 4 * m0) / 3));
    keyList = new UStringList(FTypes::Rect(m0, m0, inner, kKeyListBottom), kListOptions, 0, "Keys");
    keyList->setController(this, kKeyList);
    box->addChild(keyList);
    box->addChild(
        new ULabel(FTypes::Rect(m0, kPromptTop, inner, kPromptBottom), translated("Type new Key Command"), 1, 0));
    keyInput = new UKeyCodeEdit(FTypes::Rect(m0, kPromptBottom + 2, inner, kPromptBottom + 2 + m1), 1);
    // The key input reports through its dependents, not through a tag, so update() has to compare
    // the subject with keyInput.
    keyInput->addDependent(this);
    box->addChild(keyInput);
    const int32_t labelTop = kPromptBottom + 4 + m1;
    assignedLabel = new ULabel(FTypes::Rect(m0, labelTop, inner, labelTop + m1), "", 1, 0);
    box->addChild(assignedLabel);

    // The button rows are measured up from the bottom edge of the box. With boxHeight 300, m0 10
    // and m1 20, row2 starts at 260 and row1 at 230.
    const int32_t boxHeight = box->getHeight();
    const int32_t row2 = boxHeight - 2 * m0 - m1;
    const int32_t row1 = row2 - m0 - m1;
    // This row is laid out from right to left, so Assign ends up rightmost and Reset leftmost.
    // With inner 244, m2 71 and m0 10 the left edges are 173, 92 and 11.
    int32_t x = inner - m2;
    for (auto [title, tag] : {std::pair{"Assign", kAssign}, std::pair{"Remove", kRemove}, std::pair{"Reset", kReset}})
    {
        if (UView* button = addButton(box, FTypes::Rect(x, row1, x + m2, row1 + m1), title, tag))
            button->setAttachment(kAttachRight | kAttachBottom);
        x -= m2 + m0;
    }
    x = m0;
    for (auto [title, tag] : {std::pair{"Import", kImport}, std::pair{"Export", kExport}})
    {
        if (UView* button = addButton(box, FTypes::Rect(x, row2, x + m2, row2 + m1), title, tag))
            button->setAttachment(kAttachLeft | kAttachBottom);
        x += m2 + m0;
    }
    addButton(box, FTypes::Rect(x, row2, x + m2, row2 + m1), "Show List", kShowList);

    fillCategories();
    fillCommands();
}

// Undoes the constructor's addDependent(), so that the key input cannot notify a view that is
// being destroyed.
GCommandEditorView::~GCommandEditorView()
{
    if (keyInput)
        keyInput->removeDependent(this);
}

// Has the scheme create the control and registers this view as controller of its value under tag,
// the number update() switches on. The title is translated here, so callers pass the untranslated
// text. The result is nullptr without a scheme or when the scheme creates nothing, so a caller
// must test it before use.
UView* GCommandEditorView::addButton(UView* parent, const FTypes::Rect& rect, const char* title, int32_t tag)
{
    UScheme* scheme = UScheme::getCurrentScheme();
    UView* button = scheme ? scheme->createControl(kTextButtonKind, URect(rect.left, rect.top, rect.right, rect.bottom),
                                                   1, nullptr, translated(title))
                           : nullptr;
    if (!button)
        return nullptr;
    if (UControl* control = cmCast<UControl>(button))
        control->getValue()->setController(this, tag, false);
    parent->addChild(button);
    return button;
}

// The untranslated name of the selected category, or nullptr when categoryRow is outside the list.
// The pointer refers to a string in categoryKeys and is invalid once fillCategories() has run.
const char* GCommandEditorView::categoryKey() const
{
    return categoryRow >= 0 && size_t(categoryRow) < categoryKeys.size() ? categoryKeys[size_t(categoryRow)].c_str()
                                                                         : nullptr;
}

// Like categoryKey(), but for commandRow; the pointer is good only until the next fillCommands().
// Row 0 of an empty list also gives nullptr.
const char* GCommandEditorView::commandKey() const
{
    return commandRow >= 0 && size_t(commandRow) < commandKeys.size() ? commandKeys[size_t(commandRow)].c_str()
                                                                      : nullptr;
}

void GCommandEditorView::keyText(const UKeyCode& key, FString& out)
{
    // Works on a copy, so only the displayed text changes: a key with the character 'a' is shown
    // as 'A' while the binding keeps 'a'.
    UKeyCode shown = key;
    // The cast matters because islower() and toupper() are undefined for negative char values.
    if (std::islower(static_cast<unsigned char>(shown.character)))
        shown.character = char(std::toupper(static_cast<unsigned char>(shown.character)));
    shown.toString(out, true);
}

void GCommandEditorView::fillCategories()
{
    categoryList->removeAllStrings();
    categoryKeys.clear();
    if (!manager)
        return;
    for (int32_t i = 0; i < manager->countCategories(); i++)
    {
        GCommandCategory* category = manager->getCategory(i);
        // The manager's lookups take the untranslated name, while the list shows the translation.
        // Both are appended in the same pass, so row i of the list belongs to categoryKeys[i].
        categoryKeys.emplace_back(commandText(category->getName()));
        categoryList->addString(translated(commandText(category->getName())));
    }
}

void GCommandEditorView::fillCommands()
{
    commandList->removeAllStrings();
    commandKeys.clear();
    // Without a manager, a valid row or a matching category the command list simply stays empty.
    GCommandCategory* category = manager && categoryKey() ? manager->findCategory(categoryKey()) : nullptr;
    if (!category)
        return;
    for (int32_t i = 0; i < category->getCommandCount(); i++)
    {
        GCommand* each = category->getCommand(i);
        // Skipped commands take no row, so a row number is not an index into the category. With
        // three commands of which the second is disabled, row 1 is the third command; commandKeys
        // keeps the right name for it.
        if (!each || !each->isEnabled())
            continue;
        commandKeys.emplace_back(commandText(each->getName()));
        commandList->addString(commandText(each->getTitle()));
    }
}

void GCommandEditorView::clearKeyInput()
{
    // The view stops listening while it clears the field itself, so the change does not come back
    // through update() to showAssigned(). The label is therefore emptied by hand below.
    keyInput->removeDependent(this);
    keyInput->setKeyCode(UKeyCode());
    keyInput->addDependent(this);
    assignedLabel->setName("");
}

// Looks the command up afresh from the row numbers, so callers must set categoryRow and commandRow
// first.
void GCommandEditorView::commandSelected()
{
    clearKeyRows();
    selectedKeyRow = -1;
    if (categoryRow < 0 || commandRow < 0 || !manager)
    {
        command = nullptr;
        return;
    }
    // A row can pass the test above and still have no name, such as row 0 of an empty list. The
    // command is then null and the editing methods return early.
    command = categoryKey() && commandKey() ? manager->findCommand(categoryKey(), commandKey()) : nullptr;
    clearKeyInput();
    if (!command)
        return;
    CmLinkedList bindings;
    manager->collectKeyCommands(categoryKey(), commandKey(), bindings);
    for (const CmLinkedList::Node* node = bindings.getHead(); node; node = node->next)
        appendKeyRow(static_cast<GKeyCommand*>(node->element)->getKey());
}

void GCommandEditorView::categorySelected(int32_t row)
{
    gCategoryChanging = true;
    // A negative row keeps the previous category, whose commands are then listed again.
    if (row >= 0)
        categoryRow = row;
    fillCommands();
    // With gCategoryChanging set, update() ignores the list's own selection change. The row is
    // therefore set here and commandSelected() is called directly, once, after the list has been
    // refilled.
    commandRow = 0;
    commandList->setSelectedIndex(commandList->getCount() > 0 ? 0 : -1);
    commandSelected();
    gCategoryChanging = false;
}

void GCommandEditorView::showAssigned()
{
    const UKeyCode key = keyInput->getKeyCode();
    GKeyCommand* binding = manager ? manager->findKeyCommandByKey(key) : nullptr;
    // A binding can outlive its command. Such a key is shown as unassigned, which agrees with
    // claimKey() giving it away without asking.
    if (binding && manager->findCommand(commandText(binding->getCategory()), commandText(binding->getName())))
    {
        std::string text = translated(commandText(binding->getCategory()));
        text += " - ";
        text += translated(commandText(binding->getName()));
        assignedLabel->setName(text.c_str());
    }
    else
        assignedLabel->setName("");
}

// Adds to the list and to rowKeys together; the key is kept because the shown text may be
// translated and upper-cased.
void GCommandEditorView::appendKeyRow(const UKeyCode& key)
{
    FString text;
    keyText(key, text);
    keyList->addString(commandText(text));
    rowKeys.push_back(key);
}

void GCommandEditorView::removeKeyRow(int32_t row)
{
    // Rows outside rowKeys are ignored, so the list and the vector shrink together or not at all.
    if (row < 0 || size_t(row) >= rowKeys.size())
        return;
    keyList->removeAt(row);
    rowKeys.erase(rowKeys.begin() + row);
}

void GCommandEditorView::clearKeyRows()
{
    keyList->removeAllStrings();
    rowKeys.clear();
}

// Must run after the key has been taken away, so that only the remaining bindings are collected.
// With none left, a default UKeyCode is passed. The manager must not be null, which claimKey() has
// established by then.
void GCommandEditorView::refreshMenusOf(const char* category, const char* name)
{
    GCommand* other = manager->findCommand(category, name);
    if (!other)
        return;
    CmLinkedList bindings;
    manager->collectKeyCommands(category, name, bindings);
    const auto* first = static_cast<const GKeyCommand*>(bindings.getHead() ? bindings.getHead()->element : nullptr);
    manager->updateMenuKeysForCommand(other, first ? first->getKey() : UKeyCode());
}

bool GCommandEditorView::claimKey(const UKeyCode& key)
{
    GKeyCommand* binding = manager ? manager->findKeyCommandByKey(key) : nullptr;
    if (!binding)
        return true;
    // The names are copied because they are still needed for the menus after
    // removeKeyCommandByKey() has taken the binding out.
    const std::string category = commandText(binding->getCategory());
    const std::string name = commandText(binding->getName());
    if (manager->findCommand(category.c_str(), name.c_str()))
    {
        FString shown;
        keyText(key, shown);
        const std::string message = commandalerttext::format(
            "\"%s\" is already used as key command by \"%s->%s\".\nDo you want to reassign this existing key "
            "command?",
            {commandText(shown), translated(category.c_str()), translated(name.c_str())});
        if (UAlert::showNoteAlert(message.c_str(), translated("Assign"), translated("Cancel")) == kSecondButton)
            return false;
        manager->removeKeyCommandByKey(key);
        refreshMenusOf(category.c_str(), name.c_str());
        return true;
    }
    // The binding's command no longer exists, so there is nobody to ask about and no menu to
    // refresh.
    manager->removeKeyCommandByKey(key);
    return true;
}

void GCommandEditorView::assign()
{
    const UKeyCode key = keyInput->getKeyCode();
    FString text;
    keyText(key, text);
    // A key without a display text cannot be assigned. A non-null command also implies a manager,
    // since commandSelected() sets it only when there is one.
    if (text.isEmpty() || !command)
        return;
    int32_t held = -1;
    // Keys are compared by normalized code, so two key codes that differ only in what normalizing
    // evens out count as the same key.
    for (size_t row = 0; row < rowKeys.size(); row++)
        if (GKeyCommand::normalizedCode(rowKeys[row]) == GKeyCommand::normalizedCode(key))
            held = int32_t(row);
    // A key the command holds already must not go through claimKey(), which would ask whether to
    // take it from this very command. With rows A, B, C, assigning A removes the first row and
    // appends it again, giving B, C, A with A in the menus. If the user declines in claimKey(),
    // nothing has been changed yet.
    if (held >= 0)
    {
        // Bound to this command already: it moves to the end.
        manager->removeKeyCommandByKey(key);
        removeKeyRow(held);
    }
    else if (!claimKey(key))
        return;
    appendKeyRow(key);
    manager->addKeyCommand(categoryKey(), commandKey(), key);
    manager->updateMenuKeysForCommand(command, key);
}

void GCommandEditorView::removeSelectedKey()
{
    const int32_t row = selectedKeyRow;
    if (row < 0 || size_t(row) >= rowKeys.size() || !command)
        return;
    const std::string text = commandText(keyList->getString(row));
    const std::string message =
        commandalerttext::format("Do you want to remove this key command\n\"%s\" ?", {text.c_str()});
    // Any answer other than the first button leaves the binding in place.
    if (UAlert::showCautionAlert(message.c_str(), translated("Remove"), translated("Cancel")) != kFirstButton)
        return;
    if (manager->removeKeyCommandByKey(rowKeys[size_t(row)]))
    {
        // Has to be worked out before the row is removed, because rowKeys shrinks. The menus show
        // the key of the last row, so only its removal affects them: from A, B, C, removing C
        // makes them show B, while removing A leaves C. When no key remains they get a default
        // UKeyCode.
        const bool wasLast = size_t(row) == rowKeys.size() - 1;
        removeKeyRow(row);
        if (wasLast)
            manager->updateMenuKeysForCommand(command, rowKeys.empty() ? UKeyCode() : rowKeys.back());
    }
    clearKeyInput();
    selectedKeyRow = 0;
}

void GCommandEditorView::resetCommand()
{
    if (!command)
        return;
    const std::string message =
        commandalerttext::format("Do you want to reset this key command\n\"%s->%s\" ?",
                                 {translated(commandText(categoryKey())), translated(commandText(command->getName()))});
    if (UAlert::showCautionAlert(message.c_str(), translated("Reset"), translated("Cancel")) != kFirstButton)
        return;
    // The command's present keys go first. Otherwise claimKey() would find them below and ask the
    // user about a default key that this command itself still holds.
    for (const UKeyCode& key : rowKeys)
        manager->removeKeyCommandByKey(key);
    clearKeyRows();
    clearKeyInput();
    selectedKeyRow = -1;
    UKeyCode last;
    for (int32_t i = 0; i < command->getKeyCodeCount(); i++)
    {
        const UKeyCode key = command->getKeyCode(i);
        // A default key the user refuses to take from another command is skipped and the rest are
        // still tried. last follows accepted keys only: with defaults X and Y and Y refused, the
        // menus show X, and with all refused they show none.
        if (!claimKey(key))
            continue;
        appendKeyRow(key);
        manager->addKeyCommand(categoryKey(), commandKey(), key);
        last = key;
    }
    manager->updateMenuKeysForCommand(command, last);
}

// The second loop relies on the first: selecting the category row reaches categorySelected()
// through update(), which refills the command list. If no category matches, the title is looked
// for among the commands already listed.
void GCommandEditorView::selectByText(const char* category, const char* title)
{
    for (int32_t row = 0; row < categoryList->getCount(); row++)
        if (categoryList->getString(row).compareCString(commandText(category)) == 0)
        {
            categoryList->setSelectedIndex(row);
            categoryList->scrollCellIntoView(0, row);
            break;
        }
    for (int32_t row = 0; row < commandList->getCount(); row++)
        if (commandList->getString(row).compareCString(commandText(title)) == 0)
        {
            commandList->setSelectedIndex(row);
            commandList->scrollCellIntoView(0, row);
            break;
        }
}

int32_t GCommandEditorView::handleMessage(FMessage* message)
{
    if (!message || !message->isName(kSelectCommandMessage))
        return 0;
    const char* category = message->getString("Category");
    const char* title = message->getString("Title");
    // Both texts are needed to select anything, but the message counts as handled even if one is
    // missing.
    if (category && title)
        selectByText(category, title);
    return 1;
}

void GCommandEditorView::update(CmObject* subject, int32_t message)
{
    if (!subject)
        return;
    if (subject == manager)
    {
        // The rows are reset before the lists are filled, because fillCommands() reads
        // categoryRow. The command is dropped and not looked up again, so the editing buttons stay
        // idle until the user selects one.
        categoryRow = 0;
        commandRow = -1;
        command = nullptr;
        selectedKeyRow = -1;
        fillCategories();
        fillCommands();
        clearKeyRows();
        return;
    }
    if (subject == keyInput)
    {
        if (message == 1)
            showAssigned();
        return;
    }
    if (GCommandCategory* category = cmCast<GCommandCategory>(subject))
    {
        // Only a change in the selected category touches the list shown. The comparison uses the
        // untranslated name, as stored in categoryKeys.
        if (categoryKey() && category->getName().compareCString(categoryKey()) == 0)
            fillCommands();
        return;
    }
    UValue* value = cmCast<UValue>(subject);
    if (!value)
        return;
    switch (value->getTag())
    {
        case kCommandList:
            if (!gCategoryChanging)
            {
                commandRow = value->getValue();
                commandSelected();
            }
            break;
        case kCategoryList:
            categorySelected(value->getValue());
            break;
        case kKeyList:
            selectedKeyRow = value->getValue();
            if (selectedKeyRow >= 0 && size_t(selectedKeyRow) < rowKeys.size())
            {
                // The chosen key is copied into the input without listening, so the assigned label
                // is not updated for a key that already belongs to the selected command.
                keyInput->removeDependent(this);
                keyInput->setKeyCode(rowKeys[size_t(selectedKeyRow)]);
                keyInput->addDependent(this);
            }
            break;
        case kAssign:
            if (commandRow >= 0)
                assign();
            break;
        case kRemove:
            if (commandRow >= 0)
                removeSelectedKey();
            break;
        case kReset:
            if (commandRow >= 0)
                resetCommand();
            break;
        case kImport:
            // A successful import is treated as if the manager had reported a change: the lists
            // are refilled and the selection is dropped. Otherwise the editor stays as it was.
            if (manager && GKeyCommandFiles::importKeyCommands(*manager))
                update(manager, 1);
            break;
        case kExport:
            if (manager)
                GKeyCommandFiles::exportKeyCommands(*manager);
            break;
        case kShowList:
            if (manager)
                UListKeyDialog::showList(*manager);
            break;
        default:
            break;
    }
}
