#pragma once
// UHelpButton: a push button that opens the help viewer at its topic when
// pressed, or at its window's topic when it has none. Attached to a window
// with a topic, it makes that topic the window's help topic. It hears its
// press as its value's controller rather than as a dependent, so the help
// opens at once. Nothing happens before the help map is loaded.

#include <string>

#include "gui/controls/buttons/utextbutton.h"

class UHelpButton : public UTextButton
{
    CM_DECLARE_CLASS_COMMON(UHelpButton, UTextButton)
public:
    // A null caption means the translation of "Help".
    UHelpButton(const FTypes::Rect& frame, int32_t options, const char* caption, const char* topic);
    ~UHelpButton() override;
    // Nothing copies a help button.
    CmObject* clone() const override { return nullptr; }

    // Makes the help button the scheme's control kind 1: the title passed is
    // its topic, its caption the translated "Help", and the value passed is
    // ignored (the button has its own). Run at start-up; true.
    static bool registerControlCreator();

    // Also the window's help topic when the button is in a window.
    void setTopic(const char* text);
    const char* getTopic() const { return topic.c_str(); }

    void update(CmObject* subject, int32_t message) override;
    bool onAttached(UView* parent) override;

private:
    std::string topic;
};
