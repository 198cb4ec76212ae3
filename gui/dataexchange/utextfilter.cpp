#include "gui/dataexchange/utextfilter.h"

#include "base/hooks/finitializer.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "base/text/cmstring.h"
#include "gui/dataexchange/uconverter.h"

CM_DEFINE_CLASS(UTextFilter, UFileFilter)

namespace
{

FInitializer textFilterInitializer(&UTextFilter::registerFilter, "UConverter", nullptr);

}  // namespace

UTextFilter::UTextFilter(FStream* stream) : UFileFilter(stream, "CmString", getTextFileType()) {}

const FFileType& UTextFilter::getTextFileType()
{
    static const FFileType type("Text File", "TEXT", "txt", "txt", "text/plain");
    return type;
}

bool UTextFilter::write(CmObject* object)
{
    CmString* text = cmCast<CmString>(object);
    FStream* stream = getStream();
    if (text == nullptr || stream == nullptr)
        return false;
    const int32_t length = text->length();
    const char* bytes = text->text();
    // Text and terminator, one byte at a time as the stream may be a
    // platform flavour; a short write is a failure.
    for (int32_t i = 0; i < length; ++i)
        if (stream->write(bytes + i, 1) != 1)
            return false;
    const char terminator = 0;
    return stream->write(&terminator, 1) == 1;
}

bool UTextFilter::read(CmObject* object)
{
    CmString* text = cmCast<CmString>(object);
    FStream* stream = getStream();
    if (text == nullptr || stream == nullptr)
        return false;
    char chunk[kChunkSize + 1];
    int32_t filled = 0;
    char byte = 0;
    while (stream->read(&byte, 1) == 1)
    {
        chunk[filled++] = byte;
        if (filled == kChunkSize)
        {
            chunk[filled] = 0;
            text->appendCString(chunk);
            filled = 0;
        }
    }
    if (filled > 0)
    {
        chunk[filled] = 0;
        text->appendCString(chunk);
    }
    return true;
}

bool UTextFilter::registerFilter()
{
    // Start-up may run again after a shut-down in the same process: one
    // text filter is enough.
    if (!UConverter::hasFilterOfClass("UTextFilter"))
        UConverter::addFileFilter(new UTextFilter);
    return true;
}
