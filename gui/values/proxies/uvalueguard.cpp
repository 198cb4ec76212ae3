/*
 * Registers the guard's class; its retargeting rule is inline there.
 */
#include "gui/values/proxies/uvalueguard.h"

CM_DEFINE_CLASS(UValueGuard, UValueProxy)
