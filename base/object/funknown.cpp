/*
 * Defines the root interface's identifier, constant-initialised so that any static initialiser can
 * read it.
 */
#include "base/object/funknown.h"

constinit const FUID FUnknown::iid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
