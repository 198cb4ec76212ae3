#pragma once
// UFloatValue: a float with a range and a display precision (the decimals its
// text shows); UFloatDefValue adds a default and UFloatIncValue steps by an
// increment of the owner's choosing. The integer operations of UValue see the
// float truncated toward zero.

#include <cstdint>

#include "gui/values/interfaces/ifloatvalue.h"
#include "gui/values/uvalue.h"

class UFloatValue : public UValue, public IFloatValue
{
    CM_DECLARE_CLASS(UFloatValue, UValue)
public:
    // Sub type 2, value = min, precision 4.
    UFloatValue(float minimum = 0.0f, float maximum = 1.0f);
    UFloatValue(const UFloatValue& other);

    // ----- UValue --------------------------------------------------------------
    // The IFloatValue identifier gives that face with a reference; others as
    // UValue answers them.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }
    // A float through setFloatAndNotify. A read that fails leaves the value
    // and answers false.
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;
    // The floating-point attribute "Value" alone.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;
    void setValue(int32_t newValue) override { setFloat(float(newValue)); }
    int32_t getValue() override;
    int32_t getMin() override;
    void setMin(int32_t newMinimum) override { setMinFloat(float(newMinimum)); }
    int32_t getMax() override;
    void setMax(int32_t newMaximum) override { setMaxFloat(float(newMaximum)); }
    float getNormalized() override;
    void setNormalized(float normalized) override;
    // By 0.1 at precision 1, 0.01 at precision 2 or below 0, else by 1.
    void decrement() override;
    void increment() override;
    // Another float value's float, a fraction's integer quotient, or any
    // other value's getValue; sent to the controller.
    void setFromValue(UValue* other) override;
    bool resetToDefault() override;
    bool getDefault(int32_t& out) override;
    bool setDefault(int32_t newDefault) override { return setFloatDefault(float(newDefault)); }
    void toString(FString& out) override;
    // The float itself is kept and put back, not its truncated integer.
    void valueToString(int32_t other, FString& out) override;
    void normalizedToString(float normalized, FString& out) override;
    // A number, optionally followed by an operator that applies it to the
    // current value, sent to the controller.
    void fromString(const char* text) override;
    float getFloatValue() override { return getFloat(); }
    void setFloatValue(float newValue, bool notify) override;
    float getMinFloat() override { return minimum; }
    float getMaxFloat() override { return maximum; }
    // As setMin and setMax of UIntValue, in floats.
    void setMinFloat(float newMinimum) override;
    void setMaxFloat(float newMaximum) override;
    int32_t getKind() override { return 2; }
    bool setDefaultFloat(float newDefault) override { return setFloatDefault(newDefault); }
    bool getDefaultFloat(float& out) override { return getFloatDefault(out); }

    // ----- own operations ------------------------------------------------------
    virtual float getFloat();
    // Clamped; announces a change (a stored not-a-number always counts as one).
    virtual void setFloat(float newValue);
    virtual float clampFloat(float newValue);
    virtual void setFloatAndNotify(float newValue);
    // No default here.
    virtual bool getFloatDefault(float& out);
    virtual bool setFloatDefault(float newDefault);
    void setPrecision(int32_t newPrecision) override;
    int32_t getPrecision() override;

private:
    float stepSize();

    float value;
    float minimum;
    float maximum;
    int32_t precision = 4;
};

class UFloatDefValue : public UFloatValue
{
    CM_DECLARE_CLASS(UFloatDefValue, UFloatValue)
public:
    // The default is taken as it is, not clamped.
    UFloatDefValue(float minimum = 0.0f, float maximum = 1.0f, float defaultValue = 0.0f)
        : UFloatValue(minimum, maximum), defaultValue(defaultValue)
    {
    }
    UFloatDefValue(const UFloatDefValue& other) = default;

    bool getFloatDefault(float& out) override
    {
        out = defaultValue;
        return true;
    }
    bool setFloatDefault(float newDefault) override
    {
        defaultValue = newDefault;
        return true;
    }

private:
    float defaultValue;
};

// Steps by its increment (1.0 when made; the owner sets it). It has no class
// information of its own: it answers as a UFloatValue and clones as one.
class UFloatIncValue : public UFloatValue
{
public:
    UFloatIncValue(float minimum, float maximum) : UFloatValue(minimum, maximum) {}

    void decrement() override { setFloatAndNotify(getFloat() - step); }
    void increment() override { setFloatAndNotify(getFloat() + step); }

    void setIncrement(float newStep) { step = newStep; }
    float getIncrement() const { return step; }

private:
    float step = 1.0f;
};
