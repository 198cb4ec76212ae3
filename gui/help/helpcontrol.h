#pragma once
// What the help button and the help switch share: they hear their own value
// as its controller (at once, not through deferred change notices), and
// they hand their topic to the window they sit in.

class CmObject;
class UValue;
class UView;

namespace helpcontrol
{

// Makes control the value's controller (tag 0, not owned) and takes it out
// of the value's dependents.
void hearValueAsController(UValue* value, CmObject* control);
// The value forgets its controller.
void stopHearing(UValue* value);
// The window of view (null: none) gets the topic as its help topic.
void giveTopicToWindow(UView* view, const char* topic);

}  // namespace helpcontrol
