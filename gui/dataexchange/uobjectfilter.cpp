/*
 * Holds the class pair of a conversion and refuses every conversion until a subclass overrides
 * canConvert and convert.
 */
#include "gui/dataexchange/uobjectfilter.h"

CM_DEFINE_CLASS(UObjectFilter, CmObject)

UObjectFilter::UObjectFilter(const char* source, const char* target)
    : sourceClass(source ? source : ""), targetClass(target ? target : "")
{
}

UObjectFilter::UObjectFilter(const UObjectFilter& other)
    : CmObject(other), sourceClass(other.sourceClass), targetClass(other.targetClass)
{
}

const char* UObjectFilter::getSourceClass() const
{
    // Falls back to an empty text, so callers can compare the name without a null check.
    return sourceClass.text() ? sourceClass.text() : "";
}

const char* UObjectFilter::getTargetClass() const
{
    return targetClass.text() ? targetClass.text() : "";
}

bool UObjectFilter::canConvert(CmObject*)
{
    return false;
}

CmObject* UObjectFilter::convert(CmObject*)
{
    return nullptr;
}
