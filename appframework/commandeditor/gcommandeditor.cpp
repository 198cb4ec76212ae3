/*
 * Builds the dialog from plain views and turns button presses into operations on the command
 * manager or the editor view. The buttons' values report to update(), which picks the operation by
 * tag, while the request to open the editor enters through handleMessage(), which runs the dialog
 * modally. The editor view holds the selection that searching sets, resetting refreshes and
 * closing remembers. The macro frame moves in and out of the child list, and its parent tells
 * showMacros() and the destructor which state it is in.
 */
#include "appframework/commandeditor/gcommandeditor.h"

#include "appframework/commandeditor/gcommandeditorview.h"
#include "appframework/commandeditor/gmacrocommandview.h"
#include "appframework/commandeditor/ucommandsearchdialog.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/alerts/ualert.h"
#include "gui/controls/uframe.h"
#include "gui/controls/ucontrol.h"
#include "gui/geometry/urect.h"
#include "gui/language/translated.h"
#include "gui/language/utranslator.h"
#include "gui/schemes/uscheme.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS_RECORD(
    GCommandEditor, UModalDialog, []() -> CmObject* { return new GCommandEditor; }, 0)

namespace
{

constexpr int32_t kFrameKind = 2;
// The answer to the alert in resetAll() that goes ahead; with any other the key commands stay as
// they are.
constexpr int32_t kFirstButton = 1;

}  // namespace

GCommandEditor::GCommandEditor() : GCommandEditor(GCommandManager::instance()) {}

GCommandEditor::GCommandEditor(GCommandManager* manager)
    : UModalDialog(FTypes::Rect(0, 0, kWidth, kHeight), int32_t(kStyle), translated("Key Commands")), manager(manager)
{
    // Without a scheme the three metrics are 0 and the loop below makes no buttons.
    UScheme* scheme = getScheme();
    const int32_t m0 = scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0;
    const int32_t m1 = scheme ? scheme->getMetric(kMetricButtonHeight) : 0;
    const int32_t m2 = scheme ? scheme->getMetric(kMetricButtonWidth) : 0;

    // The space kept free below the frame is one button height and two margins: with a margin of
    // 10 and buttons 20 high, the frame ends at 330 - 20 - 20 = 290.
    editorFrame = new UFrame(FTypes::Rect(m0, m0, getWidth() - m0, getHeight() - m1 - 2 * m0), kFrameKind, nullptr);
    editorFrame->setAttachment(kAttachMask);
    addChild(editorFrame);
    const URect client = editorFrame->getClientRect();
    editorView = new GCommandEditorView(FTypes::Rect(client.left, client.top, client.right, client.bottom), manager);
    editorView->setAttachment(kAttachMask);
    editorFrame->addChild(editorView);
    // close() stores the selected command as the last fired one, so the next dialog starts on it.
    const GCommand& last = GCommand::getLastFired();
    editorView->selectByText(translated(commandText(last.getCategory())), commandText(last.getTitle()));

    FTypes::Point corner(0, 0);
    addOkCancelButtons(kOk, kNoCancel, &corner);
    int32_t x = corner.x;
    for (auto [title, tag] :
         {std::pair{"Search", kSearch}, std::pair{"Show Macros", kShowMacros}, std::pair{"Reset All", kResetAll}})
    {
        // Places the buttons from right to left, starting at the corner: from x = 440 with a width
        // of 80 and a margin of 10 they land at 350, 260 and 170. The step comes before the null
        // check, so a button that could not be made leaves its gap.
        x -= m2 + m0;
        UView* button = scheme ? scheme->createControl(kTextButtonKind, URect(x, corner.y, x + m2, corner.y + m1), 1,
                                                       nullptr, translated(title))
                               : nullptr;
        if (!button)
            continue;
        if (UControl* control = cmCast<UControl>(button))
            control->getValue()->setController(this, tag, false);
        button->setAttachment(kAttachRight | kAttachBottom);
        addChild(button);
        if (tag == kShowMacros)
            macroButton = button;
    }
    addHelpButton(kHelpTopic);
    setSizeLimits(FTypes::Rect(kWidth, kHeight, kMaximumSize, kMaximumSize));
}

GCommandEditor::~GCommandEditor()
{
    // A shown frame is a child and goes with the dialog's other children; only a hidden one has to
    // be released here.
    if (macroFrame && !areMacrosShown())
        macroFrame->release();
}

bool GCommandEditor::areMacrosShown() const
{
    return macroFrame && macroFrame->getParent() == this;
}

void GCommandEditor::showMacros(bool show)
{
    // Asking for the present state must change nothing, or a second show would grow the dialog
    // twice.
    if (areMacrosShown() == show)
        return;
    UScheme* scheme = getScheme();
    const int32_t m0 = scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0;
    if (!macroFrame)
    {
        if (!show)
            return;
        macroFrame = new UFrame(FTypes::Rect(m0, 0, kWidth - m0, 100), kFrameKind, nullptr);
        const URect client = macroFrame->getClientRect();
        auto* view = new GMacroCommandView(
            FTypes::Rect(client.left, client.top, client.left + kWidth - 4 * m0, client.top + 100), editorView);
        macroFrame->addChild(view);
        macroFrame->sizeToFit(m0, m0);
        macroFrame->setAttachment(kAttachLeft | kAttachRight | kAttachBottom);
    }
    // Hiding gives back exactly what showing took.
    const int32_t change = show ? macroFrame->getHeight() + m0 : macroGrowth;
    macroGrowth = change;
    FTypes::Rect limits;
    getSizeLimits(limits);
    // The editor keeps its height while the dialog makes room.
    editorFrame->setAttachment(kAttachLeft | kAttachTop | kAttachRight);
    if (show)
    {
        // The dialog grows before the frame is added, so the frame's bottom attachment does not
        // move it. With a frame height of 120 and a margin of 10, the height goes from 330 to 460,
        // the minimum height rises by the same 130, and an editor ending at 290 puts the frame at
        // 300 to 420.
        setSize(FTypes::Point(getWidth(), getHeight() + change));
        limits.top += change;
        const FTypes::Rect editor = editorFrame->getRect();
        const int32_t top = editor.bottom + m0;
        macroFrame->setRect(FTypes::Rect(editor.left, top, editor.right, top + macroFrame->getHeight()), false);
        addChild(macroFrame);
        if (macroButton)
            macroButton->setName(translated("Hide Macros"));
    }
    else
    {
        // The frame leaves before the dialog shrinks and is kept, so the next show reuses it with
        // its view.
        removeChild(macroFrame);
        // The smaller limit first, or it would keep the dialog tall.
        limits.top -= change;
        setSizeLimits(limits);
        setSize(FTypes::Point(getWidth(), getHeight() - change));
        if (macroButton)
            macroButton->setName(translated("Show Macros"));
    }
    setSizeLimits(limits);
    // From here the editor follows the bottom edge again when the dialog is resized.
    editorFrame->setAttachment(kAttachMask);
}

bool GCommandEditor::close()
{
    if (GCommand* command = editorView ? editorView->getCommand() : nullptr)
        GCommand::setLastFired(*command);
    // Takes the macros' height back out of the dialog and leaves the frame to the destructor.
    showMacros(false);
    return UModalDialog::close();
}

void GCommandEditor::resetAll()
{
    if (!manager || UAlert::showCautionAlert(translated("Do you want to reset all key commands?"),
                                             translated("Reset All"), translated("Cancel")) != kFirstButton)
        return;
    // Bindings are cleared first and then rebuilt from the key codes that each command carries
    // itself.
    manager->removeAllKeyCommands();
    for (int32_t c = 0; c < manager->countCategories(); c++)
    {
        GCommandCategory* category = manager->getCategory(c);
        for (int32_t i = 0; i < category->getCommandCount(); i++)
        {
            GCommand* command = category->getCommand(i);
            if (!command)
                continue;
            // Every code is bound, but the menu gets the last one whose normalized code is not 0:
            // of two usable codes followed by one that gives 0, the second. A command without a
            // usable code passes this default value on.
            UKeyCode shown;
            for (int32_t k = 0; k < command->getKeyCodeCount(); k++)
            {
                const UKeyCode key = command->getKeyCode(k);
                manager->addKeyCommand(commandText(category->getName()), commandText(command->getName()), key);
                if (GKeyCommand::normalizedCode(key) != 0)
                    shown = key;
            }
            manager->updateMenuKeysForCommand(command, shown);
        }
    }
    // The selection is the same but its keys may differ, so the view is told as if it had just
    // been selected.
    editorView->commandSelected();
}

bool GCommandEditor::getSearchResult(UCommandSearchDialog& dialog, FString& category, FString& title)
{
    GKeyCommand* result = dialog.getSelectedResult();
    if (!result)
        return false;
    category.assignCString(commandText(result->getCategory()));
    title.assignCString(commandText(result->getName()));
    return true;
}

void GCommandEditor::runSearch()
{
    auto* dialog = new UCommandSearchDialog(manager);
    dialog->runModal();
    FString category;
    FString title;
    if (getSearchResult(*dialog, category, title))
    {
        CmRef<FMessage> select = CmRef<FMessage>::adopt(new FMessage(GCommandEditorView::kSelectCommandMessage));
        select->setString("Category", commandText(category));
        select->setString("Title", commandText(title));
        editorView->handleMessage(select.get());
    }
    // Disposed of last, because getSearchResult() reads the selected result out of the dialog.
    dialog->dispose();
}

void GCommandEditor::update(CmObject* subject, int32_t)
{
    UValue* value = cmCast<UValue>(subject);
    if (!value)
        return;
    switch (value->getTag())
    {
        case kOk:
            // The manager member is read after close() returns, so the dialog must outlive that
            // call; in a requested run the reference held by handleMessage() ensures it.
            close();
            GCommandManager::saveKeyCommands(manager);
            break;
        case kResetAll:
            resetAll();
            break;
        case kShowMacros:
            showMacros(!areMacrosShown());
            break;
        case kSearch:
            runSearch();
            break;
        default:
            break;
    }
}

int32_t GCommandEditor::handleMessage(FMessage* message)
{
    if (message && message->isName(GCommandManager::kOpenEditorMessage))
    {
        // Keeps the object alive until this method returns, since dispose() gives up the dialog
        // while its own code is still running.
        CmRef<GCommandEditor> hold = CmRef<GCommandEditor>::retain(this);
        runModal();
        dispose();
        return 1;
    }
    return UModalDialog::handleMessage(message);
}
