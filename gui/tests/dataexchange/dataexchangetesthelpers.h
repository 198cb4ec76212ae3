#pragma once
// Shared set-up of the data-exchange tests: the start-up filters (text
// filter, path and URL filters) registered for one test and taken out of the
// process-wide converter registry again afterwards, and a scratch folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/dataexchange/uconverter.h"
#include "gui/dataexchange/ufilefilter.h"
#include "gui/dataexchange/uobjectfilter.h"
#include "gui/dataexchange/upathurlfilters.h"
#include "gui/dataexchange/utextfilter.h"
#include "io/paths/fnpath.h"
#include "platform/clipboard/platformscrap.h"
#include "testsupport/tempfolder.h"

namespace dataexchangetest
{

// Registers filters for the life of the scope, in order, and removes them
// (releasing the registry's reference) at its end. The filters a start-up
// earlier in the process registered are set aside meanwhile (the registry
// starts empty) and put back afterwards.
class ScopedFilters
{
public:
    ScopedFilters()
    {
        setAside(UConverter::newObjectFilterIterator(), keptObjectFilters, &UConverter::removeObjectFilter);
        setAside(UConverter::newFileFilterIterator(), keptFileFilters, &UConverter::removeFileFilter);
    }
    ScopedFilters(const ScopedFilters&) = delete;
    ScopedFilters& operator=(const ScopedFilters&) = delete;
    ~ScopedFilters()
    {
        for (UObjectFilter* filter : objectFilters)
            if (UConverter::removeObjectFilter(filter))
                filter->release();
        for (UFileFilter* filter : fileFilters)
            if (UConverter::removeFileFilter(filter))
                filter->release();
        // The registry's references come back with them.
        for (UObjectFilter* filter : keptObjectFilters)
            UConverter::addObjectFilter(filter);
        for (UFileFilter* filter : keptFileFilters)
            UConverter::addFileFilter(filter);
    }
    // Takes over the creator's reference.
    void add(UObjectFilter* filter)
    {
        ASSERT_TRUE(UConverter::addObjectFilter(filter));
        objectFilters.push_back(filter);
    }
    void add(UFileFilter* filter)
    {
        ASSERT_TRUE(UConverter::addFileFilter(filter));
        fileFilters.push_back(filter);
    }
    // The text filter and the path / URL filters, as start-up registers them.
    void addStandard()
    {
        add(new UTextFilter);
        add(new UPathToUrlFilter);
        add(new UUrlToPathFilter);
    }

private:
    // Takes every filter out of the registry; its reference stays with kept.
    template<class Filter>
    static void setAside(CmIterator* iterator, std::vector<Filter*>& kept, bool (*remove)(Filter*))
    {
        if (!iterator)
            return;
        while (!iterator->isDone())
            kept.push_back(static_cast<Filter*>(iterator->next()));
        delete iterator;
        for (Filter* filter : kept)
            remove(filter);
    }

    std::vector<UObjectFilter*> objectFilters;
    std::vector<UFileFilter*> fileFilters;
    std::vector<UObjectFilter*> keptObjectFilters;
    std::vector<UFileFilter*> keptFileFilters;
};

// The current scrap emptied before and after the test.
struct ScopedScrap
{
    ScopedScrap() { ClearCurrentScrap(); }
    ~ScopedScrap() { ClearCurrentScrap(); }
    ScopedScrap(const ScopedScrap&) = delete;
    ScopedScrap& operator=(const ScopedScrap&) = delete;
};

inline CmRef<FNPath> nativePath(const std::string& text, int16_t type = FPath::kFile)
{
    return CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(text.c_str(), type)));
}

inline std::string bytesOf(FMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
}

}  // namespace dataexchangetest
