/*
 * Supplies the refusing defaults of a filter and the export of one object into a file. The base
 * answers no to reading and writing, so a subclass overrides canWrite together with write, and
 * canRead together with read. exportObject settles the target path, lends the filter an output
 * stream for a single virtual write call, and leaves either a saved file or an alert. The stream
 * pointer is state of the filter itself, so it is set before that call and cleared after it.
 */
#include "gui/dataexchange/ufilefilter.h"

#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "base/text/ulanguageinfo.h"
#include "gui/alerts/ualert.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/fsafesave.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS(UFileFilter, CmObject)

namespace
{

UTranslatableText exportText = {"Export"};
UTranslatableText couldNotExportText = {"Could not export"};

}  // namespace

UFileFilter::UFileFilter(FStream* stream, const char* name, const FFileType& type)
    : stream(stream), fileType(type), className(name ? name : "")
{
}

UFileFilter::UFileFilter(const UFileFilter& other)
    : CmObject(other), stream(other.stream), fileType(other.fileType), className(other.className)
{
}

bool UFileFilter::read(CmObject*)
{
    return false;
}

bool UFileFilter::canRead()
{
    return false;
}

bool UFileFilter::write(CmObject*)
{
    return false;
}

bool UFileFilter::canWrite()
{
    return false;
}

bool UFileFilter::accepts(CmObject* object)
{
    // Null is refused before isKindOf is called; the class comes from the virtual getHandledClass,
    // so a subclass overriding that changes what is accepted here.
    return object != nullptr && object->isKindOf(getHandledClass());
}

FFileType* UFileFilter::getFileType()
{
    // Points at the filter's own copy, so a change made through it changes the filter.
    return &fileType;
}

const char* UFileFilter::getHandledClass() const
{
    return className.text() ? className.text() : "";
}

void UFileFilter::setStream(FStream* newStream)
{
    stream = newStream;
}

bool UFileFilter::exportObject(CmObject* object, FPath* path)
{
    // Asked first, so a filter that cannot write opens no selector and shows no alert.
    if (!canWrite())
        return false;
    CmRef<FPath> target;
    // A given path gets a reference of its own, so the CmRef can release it in the same way as a
    // chosen one.
    if (path != nullptr)
        target = CmRef<FPath>::retain(path);
    else
    {
        FString title(getTranslatedText(exportText));
        title.appendCString(" ");
        title.appendString(fileType.getName());
        FNFileSystem* native = FNFileSystem::getNative();
        if (native == nullptr)
            return false;
        // The chosen path carries the caller's reference.
        target = CmRef<FPath>::adopt(native->chooseFileToSave(title.text(), &fileType, nullptr, nullptr, 0, nullptr));
        if (!target)
            return false;
    }
    // Every byte, the flush and the close are checked; on any failure the
    // temporary file goes and an earlier file keeps its content.
    const bool ok = FSafeSave::saveSafely(*target,
                                          [&](FStream& output)
                                          {
                                              setStream(&output);
                                              bool written = false;
                                              // An exception from write counts as a failed write,
                                              // so the stream is still cleared below and no
                                              // pointer to the callback's output stays behind.
                                              try
                                              {
                                                  written = write(object);
                                              }
                                              catch (...)
                                              {
                                                  written = false;
                                              }
                                              setStream(nullptr);
                                              return written;
                                          });
    if (ok)
        return true;
    FString message(getTranslatedText(couldNotExportText));
    message.appendCString(" ");
    message.appendCString(target->getName());
    UAlert::showNoteAlert(message.text());
    return false;
}
