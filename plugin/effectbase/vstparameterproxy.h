#pragma once
// VSTParameterProxy: a value that stands for one parameter of a plug-in
// object. Controls bind to it like to any value; it reads and writes the
// parameter through the plug-in interface (getParameter,
// setParameterAutomated, getParameterDisplay, textToParameter) and keeps the
// last normalised value it saw. The tag is the parameter index.
//
// The integer face spans 0..steps (32768 by default); the normalised value
// is integer / steps. A parameter with named states carries choice texts and
// then has one step fewer than texts.
//
// The busy flag stops re-entry: passing a change on through
// setParameterAutomated may come back into setNormalized (the host's
// parameter notice, the effect handing the value to its proxy), and that
// nested call is ignored.
//
// The proxy holds its plug-in without a reference and must not outlive it.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/values/uvalue.h"

class CPlugIn;

class VSTParameterProxy : public UValue
{
    CM_DECLARE_CLASS(VSTParameterProxy, UValue)
public:
    static constexpr int32_t kDefaultSteps = 32768;
    // The steppers' move at the default step count (about 1 %).
    static constexpr int32_t kDefaultStepSize = 327;
    // The buffer getParameterDisplay writes into.
    static constexpr int32_t kDisplaySize = 100;

    // Sub type 2 (range), enabled; the tag is the parameter index.
    explicit VSTParameterProxy(CPlugIn* plugIn, int32_t index = 0);
    // Copies plug-in, steps, cached value, default, choice texts and the
    // busy flag.
    VSTParameterProxy(const VSTParameterProxy& other) = default;

    // ----- UValue ---------------------------------------------------------------
    int32_t getMax() override { return steps; }
    // Steps become maximum, the default maximum / 2.
    void setMax(int32_t maximum) override;
    // The plug-in's getParameter for the tag.
    float getNormalized() override;
    // The normalised value (the cached one while muted) times steps,
    // rounded half up.
    int32_t getValue() override;
    // Limited to 0..steps, then setNormalized (value / steps).
    void setValue(int32_t value) override;
    // Ignored while busy. Limited to 0..1; a value other than the cached one
    // is cached and, unless muted, passed to setParameterAutomated, read
    // back from the plug-in and announced. The cached value itself calls
    // nothing.
    void setNormalized(float value) override;
    // At the default step count the value moves by kDefaultStepSize (when
    // not already at the end); otherwise one unit as every value does.
    void increment() override;
    void decrement() override;
    // The value's edit bracket, then the plug-in's for the tag.
    void beginEdit() override;
    void endEdit() override;
    // Without choice texts the plug-in's display text; with them the text
    // of the state the normalised value selects (out untouched when there is
    // no such state).
    void toString(FString& out) override;
    // applyText, for callers that do not ask whether the text was taken.
    void fromString(const char* text) override;
    bool getDefault(int32_t& value) override;
    bool setDefault(int32_t value) override;

    // ----- own operations ---------------------------------------------------------
    // The plug-in's textToParameter for the tag; when it takes the text the
    // cached value is read back and the change announced. False, value
    // unchanged, when the plug-in refuses the text.
    bool applyText(const char* text);
    // Appends a named state. States are numbered in the order they are
    // added, so value (the state's number to its caller) is not stored.
    // Steps become the number of texts minus one; announces a change.
    void addChoice(int32_t value, const char* text);
    // addChoice for each text of a null-terminated list.
    void addChoices(int32_t value, const char* const* texts);
    int32_t getChoiceCount() const { return static_cast<int32_t>(choices.size()); }

    CPlugIn* getPlugIn() const { return plugIn; }
    float getCachedValue() const { return cachedValue; }
    // Forgets the last value seen (-1, as after construction), so that the
    // next setNormalized writes whatever it is given: the parameter now
    // stands for something else (another zone).
    void forgetCachedValue() { cachedValue = -1.0f; }

protected:
    // Hands a new value (0..1) to the plug-in: setNormalized calls it for a
    // value other than the cached one while not muted, then reads back.
    // Here the plug-in's setParameterAutomated for the tag; a proxy whose
    // plug-in wants the value written another way replaces it.
    virtual void writeParameter(float value);
    // Reads the value back into the cache and announces the change.
    void readBack();

private:
    CPlugIn* plugIn;  // not owned
    int32_t steps = kDefaultSteps;
    float cachedValue = -1.0f;
    int32_t defaultValue = kDefaultSteps / 2;
    std::vector<std::string> choices;
    bool busy = false;
};
