/*
 * Keeps one unowned service pointer, null at first; setting it returns the previous one for later
 * restoring.
 */
#include "gui/skin/service/skinschemeservice.h"

namespace
{
ISkinSchemeService* schemeService = nullptr;
}

ISkinSchemeService* setSkinSchemeService(ISkinSchemeService* service)
{
    ISkinSchemeService* previous = schemeService;
    schemeService = service;
    return previous;
}

ISkinSchemeService* getSkinSchemeService()
{
    return schemeService;
}
