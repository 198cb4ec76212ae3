/*
 * Holds the options word, which starts as 0x1D: every option except kKeepComments.
 */
#include "gui/skin/tree/skinoptions.h"

uint32_t skinOptions = kDefaultSkinOptions;
