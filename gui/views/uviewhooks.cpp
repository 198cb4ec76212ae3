/*
 * Hands out the one process-wide hook set, built on first use.
 */
#include "gui/views/uviewhooks.h"

UViewHooks& UViewHooks::get()
{
    static UViewHooks hooks;
    return hooks;
}
