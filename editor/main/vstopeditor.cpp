/*
 * Matches names against one table twice. While the skin is built, a view whose node name has the
 * parameter prefix is stored under its field; later a "Focus" message is looked up in the same
 * table and the stored view goes to the UController. The stored pointers are borrowed, so
 * forgetViews has to run before the views die.
 */
#include "editor/main/vstopeditor.h"

#include <cstring>

#include "base/messaging/fmessage.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/views/uview.h"

CM_DEFINE_CLASS_RECORD(
    VsTopEditor, FController, []() -> CmObject* { return new VsTopEditor(nullptr); }, 0)

namespace
{

constexpr const char* kTopEditorParameterPrefix = "param:";

struct TopEditorFieldNames
{
    const char* parameter;
    const char* focus;
};

// Indexed by VsTopEditor::Field, so the rows must keep the order of that enum.
constexpr TopEditorFieldNames kTopEditorFields[VsTopEditor::kFieldCount] = {
    {"Note Low", "Focus LoKey"},      {"Note High", "Focus HiKey"},  {"Velocity Low", "Focus LoVel"},
    {"Velocity High", "Focus HiVel"}, {"Root Key", "Focus RootKey"},
};

}  // namespace

VsTopEditor::VsTopEditor(IController* editor) : editor(editor) {}

// Copies share the borrowed pointers, so forgetViews on one leaves the other's set.
VsTopEditor::VsTopEditor(const VsTopEditor& other) : FController(other), editor(other.editor)
{
    for (int32_t i = 0; i < kFieldCount; ++i)
        views[i] = other.views[i];
}

const char* VsTopEditor::parameterNameOf(Field field)
{
    return field >= 0 && field < kFieldCount ? kTopEditorFields[field].parameter : nullptr;
}

const char* VsTopEditor::focusNameOf(Field field)
{
    return field >= 0 && field < kFieldCount ? kTopEditorFields[field].focus : nullptr;
}

UValue* VsTopEditor::getValue(const char* name)
{
    return editor ? editor->getValue(name) : nullptr;
}

UView* VsTopEditor::viewCreated(UView* view, FViewNode* node)
{
    const char* name = node ? node->getName() : nullptr;
    const size_t prefix = std::strlen(kTopEditorParameterPrefix);
    if (!view || !name || std::strncmp(name, kTopEditorParameterPrefix, prefix) != 0)
        return view;
    for (int32_t i = 0; i < kFieldCount; ++i)
    {
        // The prefix is skipped, so "param:Root Key" is compared as "Root Key".
        if (std::strcmp(name + prefix, kTopEditorFields[i].parameter) == 0)
        {
            views[i] = view;
            break;
        }
    }
    return view;
}

int32_t VsTopEditor::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Focus"))
        return 0;
    const char* name = message->getString("name");
    // Without a name the loop does not run, yet the message counts as handled.
    for (int32_t i = 0; name && i < kFieldCount; ++i)
    {
        if (std::strcmp(name, kTopEditorFields[i].focus) != 0)
            continue;
        UController* controller = UController::get();
        if (views[i] && controller)
            controller->setFocusView(views[i]);
        break;
    }
    return 1;
}

void VsTopEditor::forgetViews()
{
    for (UView*& view : views)
        view = nullptr;
}
