#pragma once
// VsKeyZonesController: the key-zone page ("keyzones"). It owns the page's
// navigation (the sub-controller "navigation", y offsets mapped onto
// 0.1..1.0), makes the map views the skin asks for ("keyzones" once, the
// small "macroKeyzones" any number of times) and keeps the map, the
// editor's on-screen keyboard and the current program's first stored view
// state in step with the navigation.
//
// It hears the editor's update codes: 1000 refreshes the map, 1001 also
// restores the new program's stored view state, 1004 marks the map dirty.
// Every navigation change sets the key scroll range by the zoom level (0:
// scale 0.16 / visible 0.84, 1: 0.6 / 0.4, 2: 0.8 / 0.2) and the velocity
// scroll range by the y zoom, then hands the state on. When the map goes
// away the pattern-fill choice is stored under "keyzone" / "PatternFill".
//
// Values it does not have are the editor's. Class name
// "VsKeyZonesController", a kind of "VsEditorController". Main thread only.

#include <cstdint>

#include "editor/base/vseditorcontroller.h"
#include "editor/pages/vskeyzonespage.h"
#include "engine/programs/viewstate.h"

class FViewNode;
class KeyZonesView;
class UIDescription;
class UPoint;
class UValue;
class UView;
class VstSample;

class VsKeyZonesController : public VsEditorController, public VsKeyZonesPage
{
    CM_DECLARE_CLASS_COMMON(VsKeyZonesController, VsEditorController)
public:
    static constexpr double kVerticalBase = 0.1;
    static constexpr double kVerticalScale = 0.9;
    static constexpr const char* kNavigationName = "navigation";
    static constexpr const char* kMapView = "keyzones";
    static constexpr const char* kMacroMapView = "macroKeyzones";
    static constexpr const char* kDefaultsGroup = "keyzone";
    static constexpr const char* kPatternFillKey = "PatternFill";

    // editor may be null (a page made by class name): attachEditor then
    // connects it.
    explicit VsKeyZonesController(VstSamplerEditor* editor = nullptr);
    // Shares the other's navigation and map.
    VsKeyZonesController(const VsKeyZonesController& other);
    VsKeyZonesController& operator=(const VsKeyZonesController&) = delete;
    ~VsKeyZonesController() override;
    CmObject* clone() const override { return new VsKeyZonesController(*this); }

    void attachEditor(VstSamplerEditor* newEditor, const char* name) override;
    void update(CmObject* subject, int32_t message) override;

    // --- IController.
    // The navigation's values for "navigation" (exactly); else null.
    IController* getSubController(const char* name) override;
    UValue* getValue(const char* name) override;
    UView* createView(FViewNode* node, UIDescription* description) override;

    // --- VsKeyZonesPage.
    VsNavigation* getNavigation() override { return navigation; }
    void setLocked(bool state) override { setKeyzoneLocked(state); }
    // The map's zone editing; nothing without a map.
    void moveSelectedSamples(VstSamplerPatch* program, int32_t keyStep, int32_t velocityStep,
                             bool moveRootKeys) override;
    void resizeSelectedSamples(VstSamplerPatch* program, int32_t lowKeyStep, int32_t highKeyStep,
                               int32_t lowVelocityStep, int32_t highVelocityStep) override;
    bool centerOnSample(VstSamplerPatch* patch, VstSample* zone) override;
    void keyboardCreated() override { applyProgramNavigation(); }
    void refreshView() override;

    // The navigation's state to the map, the keyboard and the program.
    void navigationChanged();
    // The current program's first view state into the navigation (and so to
    // the map); nothing without a map or a program.
    void applyProgramNavigation();
    void setKeyzoneLocked(bool state);
    void setPatternFill(bool state) override;
    bool handleWheel(const FTypes::Point& where, float distance) override
    {
        return scrollView(UPoint(where), distance);
    }
    // One wheel step of the map (keys); false without a map.
    bool scrollView(const UPoint& where, float distance);

    KeyZonesView* getView() const { return view; }

private:
    void connectEditor();
    // The key scroll range of the zoom level of zoomX.
    void applyZoomLevel(int32_t level);

    VsNavigation* navigation;
    KeyZonesView* view = nullptr;
};
