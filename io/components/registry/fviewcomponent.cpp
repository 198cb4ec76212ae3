/*
 * Holds the texts that describe a view factory together with its create function; copies share the
 * function pointer, and a default-made object has none, so create returns 0.
 */
#include "io/components/registry/fviewcomponent.h"

CM_DEFINE_CLASS(FViewComponent, CmObject)

FViewComponent::FViewComponent(const char* label, const char* objectClassName, const char* viewKind,
                               CreateFunction create)
    : label(label), objectClassName(objectClassName), viewKind(viewKind), createFunction(create)
{
}

FViewComponent::FViewComponent(const FViewComponent& other)
    : CmObject(other), label(other.label), objectClassName(other.objectClassName), viewKind(other.viewKind),
      createFunction(other.createFunction)
{
}
