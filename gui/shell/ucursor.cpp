/*
 * Defines the class record that names CmObject as UCursor's parent class.
 */
#include "gui/shell/ucursor.h"

CM_DEFINE_CLASS_RECORD(UCursor, CmObject, nullptr, 0)
