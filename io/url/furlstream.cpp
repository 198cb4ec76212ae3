/*
 * Supplies the class definition for the header's CM_DECLARE_CLASS; the methods are inline.
 */
#include "io/url/furlstream.h"

CM_DEFINE_CLASS(FUrlStream, NStream)
