/*
 * Adapts the path and URL conversion functions to the converter registry, one filter for each
 * direction. The start-up hook registers both, and from then on canConvert tells whether convert
 * applies to an object.
 */
#include "gui/dataexchange/upathurlfilters.h"

#include "base/hooks/finitializer.h"
#include "gui/dataexchange/uconverter.h"
#include "io/paths/fnpath.h"
#include "io/url/furl.h"
#include "io/url/urlpathconversion.h"

CM_DEFINE_CLASS(UPathToUrlFilter, UObjectFilter)
CM_DEFINE_CLASS(UUrlToPathFilter, UObjectFilter)

namespace
{

FInitializer pathUrlFiltersInitializer(&UUrlToPathFilter::registerFilters, "UPathUrlFilters", nullptr);

}  // namespace

bool UPathToUrlFilter::canConvert(CmObject* object)
{
    // Subclasses of FNPath pass this test too.
    return object != nullptr && object->isKindOf("FNPath");
}

CmObject* UPathToUrlFilter::convert(CmObject* object)
{
    return convertPathToFileUrl(object);
}

bool UUrlToPathFilter::canConvert(CmObject* object)
{
    return isFileUrl(object);
}

CmObject* UUrlToPathFilter::convert(CmObject* object)
{
    return convertFileUrlToPath(object);
}

bool UUrlToPathFilter::registerFilters()
{
    // Start-up may run again after a shut-down in the same process.
    if (!UConverter::hasFilterOfClass("UPathToUrlFilter"))
        UConverter::addObjectFilter(new UPathToUrlFilter);
    // Each filter is looked up separately, so when one is already registered only the other is
    // added.
    if (!UConverter::hasFilterOfClass("UUrlToPathFilter"))
        UConverter::addObjectFilter(new UUrlToPathFilter);
    return true;
}
