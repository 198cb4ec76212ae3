#include "gui/help/uhelpswitch.h"

#include "base/object/cmcast.h"
#include "gui/help/uonlinehelp.h"
#include "gui/language/utranslator.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UHelpSwitch, UTextSwitch, nullptr, 0)

UHelpSwitch::UHelpSwitch(const FTypes::Rect& frame, const char* caption, const char* topic, UBitmap* bitmap)
    : UTextSwitch(frame, bitmap, caption != nullptr ? caption : UTranslator::get().lookup("Help"), kButton),
      topic(topic != nullptr ? topic : "")
{
    if (UValue* own = getValue())
    {
        own->setController(this, 0, false);
        own->removeDependent(this);
    }
}

UHelpSwitch::~UHelpSwitch()
{
    if (UValue* own = getValue())
        own->setController(nullptr, 0, false);
}

void UHelpSwitch::setTopic(const char* text)
{
    topic = text != nullptr ? text : "";
    if (UWindow* window = cmCast<UWindow>(getWindow()))
        window->setHelpTopic(topic.c_str());
}

void UHelpSwitch::update(CmObject* subject, int32_t message)
{
    UValue* own = getValue();
    if (subject == nullptr || subject != own)
    {
        UTextSwitch::update(subject, message);
        return;
    }
    UOnlineHelp* help = UOnlineHelp::get();
    if (message == UValue::kChanged && help != nullptr && own->getValue() != 0)
        help->showTopic(topic.c_str());
}

bool UHelpSwitch::onAttached(UView* parent)
{
    if (UWindow* window = cmCast<UWindow>(parent != nullptr ? parent->getWindow() : nullptr))
        window->setHelpTopic(topic.c_str());
    return UTextSwitch::onAttached(parent);
}
