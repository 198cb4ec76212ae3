#pragma once
// UStringValue: a text held by a value (text fields, names, labels). Its
// integer value is 1 for a text and 0 for an empty one.

#include "gui/values/uvalue.h"

class UStringValue : public UValue
{
    CM_DECLARE_CLASS(UStringValue, UValue)
public:
    // Null gives the empty text. Sub type 1.
    explicit UStringValue(const char* text = nullptr);
    UStringValue(const UStringValue& other) = default;

    // ----- UValue --------------------------------------------------------------
    // The archive's length-prefixed text; tells the controller and announces.
    // A read that fails leaves the text and answers false.
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;
    // The text attribute "String".
    bool writeToAttributes(FAttributes& attributes) override;
    // Announces in any case; false when there is no "String".
    bool readFromAttributes(FAttributes& attributes) override;
    int32_t getValue() override { return text.isEmpty() ? 0 : 1; }
    // Only another string value's text is taken; the controller is told.
    void setFromValue(UValue* other) override;
    void toString(FString& out) override { out.assignString(text); }
    // Announces a different text; tells the controller in any case.
    void fromString(const char* newText) override;
    int32_t getKind() override { return 3; }

    // ----- own operations ------------------------------------------------------
    // The text itself, not a copy.
    virtual const FString& getString();

    // Announces a different text; the controller is not told.
    UStringValue& setString(const char* newText);
    // As fromString: used when values are filled from stored settings.
    void setStringAndNotify(const char* newText) { fromString(newText); }

private:
    // Stores and announces a text that differs from the current one (in the
    // program's default case mode).
    void storeText(const char* newText);

    FString text;
};
