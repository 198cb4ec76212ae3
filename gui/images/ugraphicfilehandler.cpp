/*
 * Supplies the base answers: both directions fail and leave bitmap and stream untouched.
 */
#include "gui/images/ugraphicfilehandler.h"

CM_DEFINE_CLASS(UGraphicFileHandler, CmObject)

bool UGraphicFileHandler::read(UDIBitmap&, FStream&, int32_t, int32_t, UGraphicFormat*)
{
    return false;
}

bool UGraphicFileHandler::write(UBitmap&, FStream&, CmObject*)
{
    return false;
}
