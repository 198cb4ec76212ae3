/*
 * Connects a host pane to the editor that the audio unit hands out. CreateUI leaves early, with
 * nothing retained, if the unit or its editor is missing; the destructor undoes the timer and the
 * opening only when an editor was recorded.
 */
#include "plugin/view/cauview.h"

#include <cmath>

#include "gui/events/ucarboneventhandler.h"
#include "platform/audiounit/audiounitcalls.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/view/pluginguieditor.h"

CAUView::CAUView(ComponentInstance instance) : AUCarbonViewBase(instance, 0.1f) {}

CAUView::~CAUView()
{
    if (editor)
    {
        UCarbonEventHandler::get()->releaseIdleTimer();
        editor->close();
    }
}

OSStatus CAUView::CreateUI(float x, float y)
{
    ComponentInstance unit = GetEditAudioUnit();
    if (!unit)
        return -1;
    // The property carries a pointer of the platform's size.
    PluginGUIEditor* found = nullptr;
    uint32_t size = sizeof(found);
    if (AudioUnitGetProperty(unit, kCPlugInProperty_Editor, kAudioUnitScope_Global, 0, &found, &size) != noErr ||
        size != sizeof(found) || !found)
        return -1;
    xOffset = x;
    yOffset = y;

    ERect* rect = nullptr;
    found->getRect(&rect);
    // Without a rectangle the pane keeps its size and the editor is still opened.
    if (rect)
        SizePane(rect->right, rect->bottom);
    found->open(GetCarbonWindow());
    if (ControlRef root = found->getNativeView())
    {
        EmbedControl(root);
        root->moveBy(int32_t(std::lround(xOffset)), int32_t(std::lround(yOffset)));
    }
    UCarbonEventHandler::get()->retainIdleTimer();
    // Recorded only after the timer is retained, so the destructor's release always has a matching
    // retain.
    editor = found;
    editor->setHostView(this);
    return noErr;
}
