#pragma once
// The base of a Carbon view component: the object a host opens on a view
// component ('auvw') to show an Audio Unit's own user interface. The host's
// create request names the Audio Unit to edit, the window and the control to
// build in, and where and how large the view should be; the base makes the
// pane (a control of that size at that place, embedded in the host's
// control) and calls CreateUI, which a subclass overrides to fill the pane.
// Closing the view disposes the pane with whatever is still embedded in it.
//
// AudioUnitCarbonViewCreate is the host's side of the create request.
//
// Main thread only.

#include <cstdint>

#include "platform/audiounit/componentbase.h"
#include "platform/windows/platformcontrol.h"

class PlatformWindow;

inline constexpr int16_t kAudioUnitCarbonViewCreateSelect = 1;

struct Float32Point
{
    float x = 0.0f;
    float y = 0.0f;
};

struct AUCarbonViewCreateArguments
{
    ComponentInstance unit = nullptr;
    PlatformWindow* window = nullptr;
    ControlRef parentControl = nullptr;
    const Float32Point* location = nullptr;
    const Float32Point* size = nullptr;
    ControlRef* control = nullptr;  // receives the pane
};

// Builds the view of unit in window inside parentControl; *control receives
// the pane. kParamErr for a missing argument.
OSStatus AudioUnitCarbonViewCreate(ComponentInstance view, ComponentInstance unit, PlatformWindow* window,
                                   ControlRef parentControl, const Float32Point* location, const Float32Point* size,
                                   ControlRef* control);

class AUCarbonViewBase : public ComponentBase
{
public:
    // notificationInterval: seconds between the parameter notifications the
    // view asks for.
    explicit AUCarbonViewBase(ComponentInstance instance, float notificationInterval = 0.1f);
    ~AUCarbonViewBase() override;

    // The create request: remembers unit and window, makes the pane at
    // location with size inside parentControl and calls CreateUI with the
    // location. On failure the pane goes again and control is left alone.
    OSStatus CreateCarbonView(ComponentInstance unit, PlatformWindow* window, ControlRef parentControl,
                              const Float32Point& location, const Float32Point& size, ControlRef& control);
    // Fills the pane. Base: noErr, nothing made.
    virtual OSStatus CreateUI(float xOffset, float yOffset);

    // Embeds control in the pane; kParamErr without a pane or control.
    OSStatus EmbedControl(ControlRef control);
    // Resizes the pane (its top-left corner stays); nothing without a pane.
    void SizePane(int32_t width, int32_t height);

    ComponentInstance GetEditAudioUnit() const { return editAudioUnit; }
    PlatformWindow* GetCarbonWindow() const { return carbonWindow; }
    ControlRef GetCarbonPane() const { return carbonPane; }
    float GetNotificationInterval() const { return notificationInterval; }

    // The create request, then those of ComponentBase.
    static OSStatus ComponentEntryDispatch(ComponentParameters* parameters, AUCarbonViewBase* view);

private:
    float notificationInterval;
    ComponentInstance editAudioUnit = nullptr;
    PlatformWindow* carbonWindow = nullptr;
    ControlRef carbonPane = nullptr;
};
