#pragma once
// UYesNoValue: a two-state value shown as "Yes" or "No". Everything else is
// UValue's, its class information included: it answers as a UValue and
// clones as one.

#include "gui/values/uvalue.h"

class UYesNoValue : public UValue
{
public:
    UYesNoValue() = default;

    void toString(FString& out) override;

    static UTranslatableText yesText;
    static UTranslatableText noText;
};
