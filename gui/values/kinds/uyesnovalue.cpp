/*
 * Picks one of two shared translatable texts by the on flag.
 */
#include "gui/values/kinds/uyesnovalue.h"

UTranslatableText UYesNoValue::yesText = {"Yes"};
UTranslatableText UYesNoValue::noText = {"No"};

void UYesNoValue::toString(FString& out)
{
    out.assignCString(getTranslatedText(hasFlag(kOn) ? yesText : noText));
}
