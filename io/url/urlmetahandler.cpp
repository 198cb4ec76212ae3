/*
 * Supplies the registry entry's class definition; its methods are inline.
 */
#include "io/url/urlmetahandler.h"

CM_DEFINE_CLASS(UrlMetaHandler, CmObject)
