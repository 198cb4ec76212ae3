/*
 * Opens the help viewer when the button's value turns non-zero. A start-up initializer registers
 * the creator with the scheme, and the constructor makes the button its value's controller, so a
 * press arrives in update. There the button's own topic is preferred to the one its window holds.
 */
#include "gui/help/uhelpbutton.h"

#include "base/hooks/finitializer.h"
#include "base/object/cmcast.h"
#include "gui/help/helpcontrol.h"
#include "gui/help/uonlinehelp.h"
#include "gui/schemes/uscheme.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UHelpButton, UTextButton, nullptr, 0)

namespace
{

constexpr int32_t kHelpControlKind = 1;

// The title a dialog passes is the help topic; the caption is the
// translated "Help".
UView* createHelpButton(const URect& rect, int32_t options, UValue*, const char* title)
{
    return new UHelpButton(rect, options, nullptr, title);
}

FInitializer helpButtonInitializer(&UHelpButton::registerControlCreator, "UHelpButton", nullptr);

}  // namespace

bool UHelpButton::registerControlCreator()
{
    UScheme::setControlCreator(kHelpControlKind, &createHelpButton);
    return true;
}

UHelpButton::UHelpButton(const FTypes::Rect& frame, int32_t options, const char* caption, const char* topic)
    : UTextButton(frame, options, nullptr, caption != nullptr ? caption : getTranslatedText(UOnlineHelp::helpText)),
      topic(topic != nullptr ? topic : "")
{
    helpcontrol::hearValueAsController(getValue(), this);
}

UHelpButton::~UHelpButton()
{
    // The value does not own its controller, so the link is cut before the button is gone.
    helpcontrol::stopHearing(getValue());
}

void UHelpButton::setTopic(const char* text)
{
    topic = text != nullptr ? text : "";
    // An empty text is passed on too and clears the window's topic, unlike in onAttached.
    helpcontrol::giveTopicToWindow(this, topic.c_str());
}

void UHelpButton::update(CmObject* subject, int32_t message)
{
    UValue* own = getValue();
    UOnlineHelp* help = UOnlineHelp::get();
    // A change to 0 is left out, so help opens only when the value turns non-zero.
    if (subject == nullptr || subject != own || message != UValue::kChanged || help == nullptr || own->getValue() == 0)
        return;
    if (!topic.empty())
    {
        help->showTopic(topic.c_str());
        return;
    }
    if (UWindow* window = cmCast<UWindow>(getWindow()))
    {
        const char* windowTopic = window->getHelpTopic().text();
        if (windowTopic != nullptr && windowTopic[0] != '\0')
            help->showTopic(windowTopic);
    }
}

bool UHelpButton::onAttached(UView* parent)
{
    if (!topic.empty())
        helpcontrol::giveTopicToWindow(parent, topic.c_str());
    return UTextButton::onAttached(parent);
}
