/*
 * Passes a registration function to the queue on construction; the registrar itself stores
 * nothing.
 */
#include "base/hostclasses/fhostclassregistrar.h"

#include "base/hostclasses/fhostclasses.h"

FHostClassRegistrar::FHostClassRegistrar(Registration registration)
{
    FHostClasses::queueRegistration(registration);
}
