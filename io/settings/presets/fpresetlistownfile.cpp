/*
 * Reports the kind kOwnFile; everything else is inherited from FPresetList.
 */
#include "io/settings/presets/fpresetlistownfile.h"

CM_DEFINE_CLASS(FPresetListOwnFile, FPresetList)

int32_t FPresetListOwnFile::getKind() const
{
    return kOwnFile;
}
