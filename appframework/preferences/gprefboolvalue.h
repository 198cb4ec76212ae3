#pragma once
// GPrefBoolValue: a two-state preference item mirroring a bool of the
// program. The variable is not owned and must outlive the item; the bound
// value (tag 0) follows it, and a change of the bound value sets it (or,
// with a callback, goes to the program through the callback).

#include "appframework/preferences/gpreferencevalue.h"

class GPrefBoolValue : public GPreferenceValue
{
    CM_DECLARE_CLASS(GPrefBoolValue, GPreferenceValue)

public:
    GPrefBoolValue() : GPrefBoolValue(nullptr, nullptr) {}
    GPrefBoolValue(const char* name, bool* variable);
    GPrefBoolValue(const GPrefBoolValue& other) = default;
    GPrefBoolValue& operator=(const GPrefBoolValue&) = delete;
    ~GPrefBoolValue() override = default;

    void update(CmObject* subject, int32_t message) override;
    // Preset form: the integer attribute "State" (1 or 0).
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;
    UView* createEditor(const FTypes::Rect& rect) override;
    void setDefaultsLocation(const char* group, const char* key) override;
    void saveToFile() override;
    void loadFromFile() override;

    bool* getVariable() const { return variable; }

private:
    bool current() const { return variable && *variable; }

    bool* variable = nullptr;
};
