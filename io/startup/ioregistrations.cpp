/*
 * Queues start-up work for the I/O layer through static objects and hands out a table of the
 * layer's class records. The hook and registrar objects are built during static initialisation and
 * are given only the addresses of functions, so the functions themselves are not called from this
 * unit. The register functions tie interface ids to factories in FHostClasses, and some factories
 * serve two ids. getIoClassRecords is the one name here with external linkage, and it ties the
 * table to the program that calls it.
 */
#include "io/startup/ioregistrations.h"

#include "base/attributes/fattributelistimp.h"
#include "base/attributes/fattributes.h"
#include "base/attributes/fattributevalue.h"
#include "base/attributes/fintidattribute.h"
#include "base/attributes/fstringidattribute.h"
#include "base/attributes/iattributelist.h"
#include "base/attributes/iattributes.h"
#include "base/filetypes/ffiletype.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fpreinitializer.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/streams/fmemorystream.h"
#include "base/streams/fstream.h"
#include "base/streams/imemorystream.h"
#include "io/archives/findex.h"
#include "io/archives/fpointer.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/filesystem/iterators/fnfileiterator.h"
#include "io/filesystem/mounts/ffileiteratorurlwrapper.h"
#include "io/filesystem/vfs/fvfileiterator.h"
#include "io/filesystem/vfs/fvfilesystem.h"
#include "io/filesystem/vfs/fvfshandler.h"
#include "io/paths/fnpath.h"
#include "io/paths/fpath.h"
#include "io/resources/ffilearchive.h"
#include "io/resources/ffilearchiveiterator.h"
#include "io/resources/ffilearchivenode.h"
#include "io/resources/fresourcearchive.h"
#include "io/resources/fresourceentry.h"
#include "io/resources/fstreamproxy.h"
#include "io/streams/fblockstreamreader.h"
#include "io/streams/fbufferedstream.h"
#include "io/streams/fbufferstream.h"
#include "io/streams/ffilestream.h"
#include "io/streams/fstreamcounter.h"
#include "io/url/furl.h"
#include "io/url/furlfilehandler.h"
#include "io/url/furlhandler.h"
#include "io/url/furlhttphandler.h"
#include "io/url/furlhttpshandler.h"
#include "io/url/furlstream.h"
#include "io/url/urlmetahandler.h"
#include "io/xml/fplugxmlparser.h"
#include "io/xml/fxmlparser.h"
#include "io/xml/fxmlwriter.h"
#include "io/xml/ixmlparser.h"
#include "io/xml/ixmlwriter.h"

namespace
{

// ---- class records ----------------------------------------------------------

// The layer's registry table, in its order. Naming the records here is what
// keeps their units linked.
const FClassRecord* const ioClassRecords[] = {
    &FStream::classRecord,
    &FBufferedStream::classRecord,
    &FBlockStreamReader::classRecord,
    &FStreamCounter::classRecord,
    &FFileStream::classRecord,
    &FMemoryStream::classRecord,
    &FBufferStream::classRecord,
    &FFileSystem::classRecord,
    &FFileIterator::classRecord,
    &FNFileSystem::classRecord,
    &FNFileIterator::classRecord,
    &FFileIteratorUrlWrapper::classRecord,
    &FPath::classRecord,
    &FNPath::classRecord,
    &FFileType::classRecord,
    &FUrl::classRecord,
    &UrlMetaHandler::classRecord,
    &FUrlHandler::classRecord,
    &FUrlStream::classRecord,
    &FUrlFileHandler::classRecord,
    &FUrlHttpHandler::classRecord,
    &FUrlHttpsHandler::classRecord,
    &FAttributes::classRecord,
    &FAttributeValue::classRecord,
    &FStringIDAttribute::classRecord,
    &FIntIDAttribute::classRecord,
    &FIndex::classRecord,
    &FPointer::classRecord,
    &FStreamProxy::classRecord,
    &FFileArchive::classRecord,
    &FFileArchiveNode::classRecord,
    &FFileArchiveIterator::classRecord,
    &FResourceArchive::classRecord,
    &FResourceEntry::classRecord,
    &FVFileSystem::classRecord,
    &FVFileIterator::classRecord,
    &FVfsHandler::classRecord,
};

// ---- start-up hooks ---------------------------------------------------------

// Early, so that the type is known before any ordinary start-up hook looks a
// path's type up.
FPreInitializer xmlParserHook(&FXmlParser::registerFileType, "FXmlParser", 0);
// The resource-file type, its header detector and its virtual-file-system
// handler, early for the same reason.
FPreInitializer resourceArchiveHook(&registerResourceFileType, "FResourceArchive", 0);

// The URL schemes; the "file" scheme's hook is queued beside its handler.
FInitializer httpHandlerHook(&FUrlHttpHandler::registerScheme, "FUrlHttpHandler", nullptr);
FInitializer httpsHandlerHook(&FUrlHttpsHandler::registerScheme, "FUrlHttpsHandler", nullptr);

// ---- host classes -----------------------------------------------------------

// Each factory returns a new object's interface face holding the creation
// reference.

void registerMemoryStreamClass()
{
    // The id is the key a caller asks with and the function is what makes the object; nothing is
    // created at this point.
    FHostClasses::addClass(IMemoryStream::iid, &createMemoryStream);
}

// Adapter with the return type FUnknown*, so that its address can be handed to addClass.
FUnknown* createAttributesFace()
{
    // The return statement converts the pointer to its FUnknown base where needed. A function
    // pointer gets no such conversion of its return type, which is why the adapter exists.
    return createAttributes();
}

void registerAttributesClass()
{
    FHostClasses::addClass(IAttributes::iid, &createAttributesFace);
}

// The same kind of adapter for attribute lists, used for both list ids below.
FUnknown* createAttributeListFace()
{
    return createAttributeList();
}

void registerAttributeListClasses()
{
    // Both ids lead to one factory, so a request for either interface yields the same kind of
    // object. An id left out here could not be used to create the list, even if the object answers
    // that interface.
    FHostClasses::addClass(IAttributeList::iid, &createAttributeListFace);
    FHostClasses::addClass(IAttributeList2::iid, &createAttributeListFace);
}

void registerXmlClasses()
{
    // As with the attribute lists, the older and the newer parser interface share one factory,
    // while the writer has a single id.
    FHostClasses::addClass(IXmlParser::iid, &createPlugXmlParser);
    FHostClasses::addClass(IXmlParser2::iid, &createPlugXmlParser);
    FHostClasses::addClass(IXmlWriter::iid, &createXmlWriter);
}

// Each registrar takes the address of its function and must have static lifetime like the ones
// here. Objects of one unit are initialised from top to bottom, so these follow the hooks above,
// but the order relative to other units is not fixed. The register functions should therefore not
// depend on another unit's registration having been made.
FHostClassRegistrar memoryStreamRegistrar(&registerMemoryStreamClass);
FHostClassRegistrar attributesRegistrar(&registerAttributesClass);
FHostClassRegistrar attributeListRegistrar(&registerAttributeListClasses);
FHostClassRegistrar xmlRegistrar(&registerXmlClasses);

}  // namespace

// Returns the table itself and not a copy, so the caller must not free it. The entries are
// addresses of static objects, which makes the table readable even before the records it points to
// have been initialised.
const FClassRecord* const* getIoClassRecords(int32_t& count)
{
    // The count follows the table by itself: with 8-byte pointers, 37 entries take 296 bytes, and
    // 296 / 8 gives 37. This works only while ioClassRecords is a real array in this scope, since
    // a pointer would lose the size.
    count = static_cast<int32_t>(sizeof(ioClassRecords) / sizeof(ioClassRecords[0]));
    return ioClassRecords;
}
