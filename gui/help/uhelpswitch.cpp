/*
 * Opens the help viewer at the switch's topic when its value turns non-zero. The constructor makes
 * the switch its value's controller, so update hears the change directly, and the destructor ends
 * that link.
 */
#include "gui/help/uhelpswitch.h"

#include "gui/help/helpcontrol.h"
#include "gui/help/uonlinehelp.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS_RECORD(UHelpSwitch, UTextSwitch, nullptr, 0)

UHelpSwitch::UHelpSwitch(const FTypes::Rect& frame, const char* caption, const char* topic, UBitmap* bitmap)
    : UTextSwitch(frame, bitmap, caption != nullptr ? caption : getTranslatedText(UOnlineHelp::helpText), kButton),
      topic(topic != nullptr ? topic : "")
{
    helpcontrol::hearValueAsController(getValue(), this);
}

UHelpSwitch::~UHelpSwitch()
{
    helpcontrol::stopHearing(getValue());
}

void UHelpSwitch::setTopic(const char* text)
{
    topic = text != nullptr ? text : "";
    helpcontrol::giveTopicToWindow(this, topic.c_str());
}

void UHelpSwitch::update(CmObject* subject, int32_t message)
{
    UValue* own = getValue();
    if (subject == nullptr || subject != own)
    {
        // Only messages from other subjects reach the base class; those of the switch's own value
        // end here.
        UTextSwitch::update(subject, message);
        return;
    }
    UOnlineHelp* help = UOnlineHelp::get();
    // An empty topic is passed on as it is.
    if (message == UValue::kChanged && help != nullptr && own->getValue() != 0)
        help->showTopic(topic.c_str());
}

bool UHelpSwitch::onAttached(UView* parent)
{
    helpcontrol::giveTopicToWindow(parent, topic.c_str());
    return UTextSwitch::onAttached(parent);
}
