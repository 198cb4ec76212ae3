#pragma once
// UHelpSwitch: a text switch (kind "button") that opens the help viewer at
// its topic when it is switched on. Attached to a window it makes its topic
// (an empty one too) the window's help topic. Like the help button it hears
// its value as the value's controller, so the help opens at once. Nothing
// happens before the help map is loaded.

#include <string>

#include "gui/controls/buttons/utextswitch.h"

class UBitmap;

class UHelpSwitch : public UTextSwitch
{
    CM_DECLARE_CLASS_COMMON(UHelpSwitch, UTextSwitch)
public:
    // A null caption means the translation of "Help".
    UHelpSwitch(const FTypes::Rect& frame, const char* caption, const char* topic, UBitmap* bitmap);
    ~UHelpSwitch() override;
    // Nothing copies a help switch.
    CmObject* clone() const override { return nullptr; }

    // Also the window's help topic when the switch is in a window.
    void setTopic(const char* text);
    const char* getTopic() const { return topic.c_str(); }

    void update(CmObject* subject, int32_t message) override;
    bool onAttached(UView* parent) override;

private:
    std::string topic;
};
