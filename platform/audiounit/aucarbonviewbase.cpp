/*
 * Turns a host's create request into a pane control. AudioUnitCarbonViewCreate packs its arguments
 * into a record, ComponentEntryDispatch unpacks and checks that record, and CreateCarbonView makes
 * the pane before CreateUI runs. EmbedControl and SizePane depend on that pane, so a subclass can
 * use them from CreateUI onwards.
 */
#include "platform/audiounit/aucarbonviewbase.h"

#include <cmath>

OSStatus AudioUnitCarbonViewCreate(ComponentInstance view, ComponentInstance unit, PlatformWindow* window,
                                   ControlRef parentControl, const Float32Point* location, const Float32Point* size,
                                   ControlRef* control)
{
    AUCarbonViewCreateArguments arguments{unit, window, parentControl, location, size, control};
    ComponentParameters request{kAudioUnitCarbonViewCreateSelect, &arguments};
    return CallComponentDispatch(view, &request);
}

AUCarbonViewBase::AUCarbonViewBase(ComponentInstance instance, float notificationInterval)
    : ComponentBase(instance), notificationInterval(notificationInterval)
{
}

AUCarbonViewBase::~AUCarbonViewBase()
{
    PlatformControl::dispose(carbonPane);
}

OSStatus AUCarbonViewBase::CreateCarbonView(ComponentInstance unit, PlatformWindow* window, ControlRef parentControl,
                                            const Float32Point& location, const Float32Point& size, ControlRef& control)
{
    // One instance holds one pane; a second request is refused before any state changes.
    if (carbonPane)
        return kParamErr;
    editAudioUnit = unit;
    carbonWindow = window;
    // Corner and size are rounded separately, so the position never alters the pane's width: x
    // 10.5 and width 100.4 give left 11 and right 111.
    const int32_t left = int32_t(std::lround(location.x));
    const int32_t top = int32_t(std::lround(location.y));
    carbonPane = PlatformControl::create(
        window, {left, top, left + int32_t(std::lround(size.x)), top + int32_t(std::lround(size.y))});
    if (parentControl)
        parentControl->embed(carbonPane);
    OSStatus status = CreateUI(location.x, location.y);
    if (status != noErr)
    {
        PlatformControl::dispose(carbonPane);
        // Clearing the pointer keeps the destructor from disposing the pane again and lets a later
        // create request pass the check at the top.
        carbonPane = nullptr;
        return status;
    }
    control = carbonPane;
    return noErr;
}

OSStatus AUCarbonViewBase::CreateUI(float, float)
{
    return noErr;
}

OSStatus AUCarbonViewBase::EmbedControl(ControlRef control)
{
    if (!carbonPane || !control)
        return kParamErr;
    return carbonPane->embed(control) ? noErr : kParamErr;
}

void AUCarbonViewBase::SizePane(int32_t width, int32_t height)
{
    if (carbonPane)
        carbonPane->sizeTo(width, height);
}

OSStatus AUCarbonViewBase::ComponentEntryDispatch(ComponentParameters* parameters, AUCarbonViewBase* view)
{
    if (!parameters || !view)
        return kParamErr;
    if (parameters->what != kAudioUnitCarbonViewCreateSelect)
        return ComponentBase::ComponentEntryDispatch(parameters, view);
    auto* arguments = static_cast<AUCarbonViewCreateArguments*>(parameters->arguments);
    // These three pointers are dereferenced below. A null parentControl is allowed and skips the
    // embedding.
    if (!arguments || !arguments->location || !arguments->size || !arguments->control)
        return kParamErr;
    return view->CreateCarbonView(arguments->unit, arguments->window, arguments->parentControl, *arguments->location,
                                  *arguments->size, *arguments->control);
}
