/*
 * Runs a find dialog over a text editor buffer. The constructor fills a set of tagged values from
 * a settings group, and showFindDialog builds the controls bound to them. A change in a control
 * comes back through update, which picks a search or a close by the value's tag. A search goes to
 * the view the target buffer has at that moment and moves the text to the front of the history.
 * The history and the options stay in the values until close writes them to the settings group.
 */
#include "gui/texteditor/utextfindconroller.h"

#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "base/text/cmstring.h"
#include "gui/controls/ucontrol.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/texteditor/utexteditorbuffer.h"
#include "gui/texteditor/utexteditorview.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/uvalue.h"
#include "gui/texteditor/utexteditcontroller.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UTextFindConroller, FController, nullptr, 0)

const char* const UTextFindConroller::kTemplateText =
    "<template name=\"FindTextDialog\" title=\"Find\" style=\"panelstyle|rememberpos\" size=\"50,50,320,90\">"
    "<font name=\"label\">"
    "<control class=\"combobox\" name=\"findText\" menu=\"history\" size=\"10,10,200,20\" "
    "style=\"border|always-notify|no-navigation\" just=\"left\" />"
    "</font>"
    "<checkbox name=\"matchCase\" title=\"Match case\" size=\"10,40,10,20\" attach=\"left\"/>"
    "<checkbox name=\"matchWholeWord\" title=\"Match whole word\" size=\"10,60,10,20\" attach=\"left\"/>"
    "<button name=\"findNext\" title=\"Find Next\" size=\"230,10,80,scheme.buttonheight\" attach=\"left\"/>"
    "<button name=\"close\" title=\"Close\" size=\"230,findNext.bottom+5,80,scheme.buttonheight\" attach=\"left\"/>"
    "</template>";

namespace
{

constexpr const char* kHistoryKey = "FindHistory";
constexpr const char* kMatchCaseKey = "Match Case";
constexpr const char* kWholeWordKey = "Match Whole Word";

FDefaults* settingsGroup(const char* name)
{
    FDefaultPool* pool = FDefaultPool::get();
    return pool ? pool->getGroup(name, 0, true) : nullptr;
}

}  // namespace

UTextFindConroller::UTextFindConroller(UTextEditorBuffer* buffer, const char* groupName)
    : target(CmRef<UTextEditorBuffer>::retain(buffer))
{
    // The name has to be assigned before the settings are touched, because settingsGroup and
    // storedHistory both look the group up by it.
    name.assignCString(groupName ? groupName : "");
    FDefaults* group = settingsGroup(name.text());
    values.addStringValue(this, kFindText, "findText");
    values.addBoolValue(this, kFindNext, "findNext");
    values.addBoolValue(this, kClose, "close");
    UValue* matchCase = values.addBoolValue(this, kMatchCase, "matchCase");
    UValue* wholeWord = values.addBoolValue(this, kMatchWholeWord, "matchWholeWord");
    UStringListValue* history = new UStringListValue;
    values.addValue(history, this, kHistory, "history");
    if (group)
    {
        matchCase->setValue(group->getInt64(kMatchCaseKey) != 0);
        wholeWord->setValue(group->getInt64(kWholeWordKey) != 0);
    }
    // Loading stops at kHistoryLimit, so of 40 stored texts the first 31, the most recent ones,
    // are offered. An element that is not a CmString is skipped and does not count towards the
    // limit.
    if (CmLinkedList* stored = storedHistory())
        for (const CmLinkedList::Node* node = stored->getHead(); node && history->getCount() < kHistoryLimit;
             node = node->next)
            if (CmString* text = cmCast<CmString>(node->element))
                history->addString(text->text() ? text->text() : "");
    if (history->getCount() > 0)
        values.getValue("findText")->fromString(history->getStringAt(0));
}

UTextFindConroller::UTextFindConroller(const UTextFindConroller& other)
    : FController(other), values(other.values), target(other.target), name(other.name)
{
    // The copied values still answer to the other controller. Without this move, a button in the
    // copy's dialog would search or close through the original.
    values.moveController(static_cast<const CmObject*>(&other), this);
}

UTextFindConroller::~UTextFindConroller()
{
    values.removeAll();
}

CmLinkedList* UTextFindConroller::storedHistory()
{
    FDefaults* group = settingsGroup(name.text());
    if (!group)
        return nullptr;
    // An empty list is created and registered when the group has no list under the key, so a null
    // result from this method means that there is no settings group.
    CmLinkedList* list = cmCast<CmLinkedList>(group->getObject(kHistoryKey, "CmLinkedList"));
    if (!list)
    {
        list = new CmLinkedList;
        list->setOwnership(CmContainer::kOwned);
        group->setObject(kHistoryKey, list);
    }
    return list;
}

UWindow* UTextFindConroller::findWindow()
{
    UDesktop* desktop = UDesktop::get();
    return desktop ? desktop->findWindowByController(this) : nullptr;
}

// The pointer must have been passed as a UValue*, as it is cast straight back from void*. The
// focus test skips a control that is bound to the same value but cannot take the keyboard.
bool UTextFindConroller::isControlOfValue(UView* view, void* value)
{
    UControl* control = cmCast<UControl>(view);
    return control && control->wantsFocus() && control->getValue() == static_cast<UValue*>(value);
}

bool UTextFindConroller::find(bool fromTextField)
{
    FString text;
    values.getValue("findText")->toString(text);
    UTextEditorView* view = target->getView();
    if (text.isEmpty() || !view)
        return false;
    // The text is recorded before the search, so one without a match is kept too. Removing the old
    // entry first keeps a repeated search from being listed twice: with a, b, c in the list, a
    // search for b leaves b, a, c.
    UStringListValue* history = cmCast<UStringListValue>(values.getValue("history"));
    const int32_t at = history->indexOf(text.text());
    if (at >= 0)
        history->removeAt(at);
    history->insertFirst(text.text());

    int32_t flags = 0;
    if (values.getValue("matchCase")->getValue())
        flags |= UTextEditorView::kMatchCase;
    if (values.getValue("matchWholeWord")->getValue())
        flags |= UTextEditorView::kWholeWord;
    const bool found = view->findText(text.text(), flags);
    // The focus moves only after a match for text from the field. After a miss, or when Find Next
    // started the search, this method leaves it alone.
    if (found && fromTextField)
    {
        // Return in the dialog then searches again.
        UWindow* window = findWindow();
        UView* next = window ? window->findChildView(&isControlOfValue, values.getValue("findNext"), true) : nullptr;
        if (UController* controller = UController::get(); controller && next)
            controller->setFocusView(next);
    }
    return found;
}

void UTextFindConroller::close()
{
    // The window is also the condition for saving: when none is found, neither the history nor the
    // options are stored.
    UWindow* window = findWindow();
    if (!window)
        return;
    window->postClose();
    if (CmLinkedList* stored = storedHistory())
    {
        // The old entries are replaced as a whole. Ownership is set again because a list read from
        // the settings has not passed through the branch of storedHistory that sets it, and the
        // strings appended below are handed over without a release.
        stored->setOwnership(CmContainer::kOwned);
        stored->removeAll();
        UStringListValue* history = cmCast<UStringListValue>(values.getValue("history"));
        for (int32_t i = 0; i < history->getCount(); ++i)
            stored->append(new CmString(history->getStringAt(i)));
    }
    if (FDefaults* group = settingsGroup(name.text()))
    {
        group->setInt64(kMatchCaseKey, values.getValue("matchCase")->getValue());
        group->setInt64(kWholeWordKey, values.getValue("matchWholeWord")->getValue());
    }
}

void UTextFindConroller::update(CmObject* subject, int32_t)
{
    UValue* value = cmCast<UValue>(subject);
    if (!value)
        return;
    // Toggling an option falls to the default case and takes effect with the next search. The
    // buttons act on a non-zero value, so their return to zero does nothing.
    switch (value->getTag())
    {
        case kFindText:
            find(true);
            break;
        case kFindNext:
            if (value->getValue() != 0)
                find(false);
            break;
        case kClose:
            if (value->getValue() != 0)
                close();
            break;
        default:
            break;
    }
}

int32_t UTextFindConroller::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("ModelCompare"))
        return message->getObject("Model") == target.get() ? 1 : 0;
    if (message->isName("Windowized"))
    {
        if (UWindow* window = cmCast<UWindow>(message->getObject("Window")))
        {
            UView* field = window->findChildView(&isControlOfValue, values.getValue("findText"), true);
            if (field)
                window->setKeyView(field);
            if (UController* controller = UController::get())
                controller->activateWindow(window);
        }
        return 1;
    }
    return 0;
}

UView* UTextFindConroller::showFindDialog(UTextFindConroller* controller, UWindow* parent, const char* templateName)
{
    UIWizard* wizard = UIWizard::getInstance();
    if (!controller || !wizard)
        return nullptr;
    // The embedded template is a fallback for the default name alone. A caller's own template name
    // is passed on as it is, and null is returned below when no UBaseView comes out of it.
    if (!templateName)
    {
        templateName = kTemplateName;
        UIDescription* description = wizard->getDescription();
        if (!description || !description->findTemplate(kTemplateName))
            wizard->loadDescriptionText(kTemplateText);
    }
    // The window takes its own reference of the view: the builder's goes
    // with this call.
    CmRef<UView> view = CmRef<UView>::adopt(wizard->createViewByName(templateName, controller, nullptr));
    UBaseView* base = cmCast<UBaseView>(view.get());
    if (!base)
        return nullptr;
    base->setStorageName(controller->getName().text());
    UWindow* window = cmCast<UWindow>(base->windowize(2, 1, 1));
    // Without a parent window the dialog belongs to the desktop.
    if (!parent)
        parent = UDesktop::get();
    if (window && parent)
        parent->addChildWindow(window);
    return window;
}
