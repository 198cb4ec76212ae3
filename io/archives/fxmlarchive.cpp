/*
 * Turns attribute trees into XML text and back, and keeps such documents as files in the
 * preferences folder. Writing goes through a Writer made for one call: it builds each line in a
 * borrowed buffer, sends it to the stream, numbers objects in an ID table and queues the deeply
 * nested ones until the root's values are out. Reading is handed to FXmlArchiveParser, which fills
 * a tree or the two root lists. The static file functions sit on top: loads try the preferences
 * copy and then the bundle copy, and saves open with openFileForSafeWriting and must end with
 * finishSafeWriting, which commits or aborts.
 */
#include "io/archives/fxmlarchive.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>

#include "base/attributes/fattrbuffer.h"
#include "base/attributes/fattributes.h"
#include "base/attributes/fattrlist.h"
#include "base/containers/cmbufferpool.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/object/cmref.h"
#include "base/streams/cmbuffer.h"
#include "base/streams/fmemorystream.h"
#include "base/text/ulanguageinfo.h"
#include "io/alerts/falerthook.h"
#include "io/archives/fobjectidtable.h"
#include "io/archives/fxmlarchiveparser.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fsafesave.h"
#include "io/paths/fnpath.h"
#include "io/xml/fxmlwriter.h"

namespace
{

// The locale is made once, on the first call, and kept for the life of the program. It is null if
// newlocale fails, a case formatNumber allows for.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// snprintf in the "C" locale, whatever locale the host has set.
void formatNumber(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
void formatNumber(char* out, size_t size, const char* format, ...)
{
    // uselocale switches the calling thread only, so other threads keep formatting as before.
    // Without the switch a host locale with a decimal comma would turn 0.5 into "0,5". If there is
    // no C locale, previous stays null and the number is formatted in whatever locale is current.
    const locale_t c = cLocale();
    const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(out, size, format, arguments);
    va_end(arguments);
    // The thread's former locale must come back before returning, or the host's own formatting
    // would change. A null previous means that nothing was switched.
    if (previous)
        uselocale(previous);
    // After a formatting error the buffer's content is not dependable, so the caller gets an empty
    // string that is still terminated.
    if (written < 0)
        out[0] = '\0';
}

// Gives the text for the type attribute of a list element, or null for a list class with no
// written form. writeList leaves such a list out, and its final else branch relies on no class but
// these five getting through. A new list class therefore needs a name here and a branch there.
const char* listTypeOf(const CmObject& list)
{
    if (list.isClass("FObjectList"))
        return "obj";
    if (list.isClass("FSubList"))
        return "list";
    if (list.isClass("FIntList"))
        return "int";
    if (list.isClass("FFloatList"))
        return "float";
    if (list.isClass("FStringList"))
        return "string";
    return nullptr;
}

// The bytes of a binary block, or false when the object is none.
bool binaryBytesOf(CmObject& object, const uint8_t*& data, uint32_t& size)
{
    // Each branch hands out a pointer into the object's own memory, not a copy, so the object must
    // stay alive and unchanged while the bytes are written. On false, data and size are left as
    // the caller set them.
    if (object.isClass("CmBuffer"))
    {
        const CmBuffer& buffer = static_cast<CmBuffer&>(object);
        data = buffer.getData();
        size = buffer.getSize();
        return true;
    }
    if (object.isClass("FAttrBuffer"))
    {
        const FAttrBuffer& buffer = static_cast<FAttrBuffer&>(object);
        data = static_cast<const uint8_t*>(buffer.getData());
        size = buffer.getSize();
        return true;
    }
    if (object.isClass("FMemoryStream"))
    {
        const FMemoryStream& stream = static_cast<FMemoryStream&>(object);
        data = stream.getData();
        size = static_cast<uint32_t>(stream.getSize());
        return true;
    }
    return false;
}

}  // namespace

// ----- the writer of one document ---------------------------------------------

// State of one writer call: the line buffer, the object IDs of the document
// and the queue of objects to be written after the root's values. Two kinds
// of failure: an object that refuses to write itself (a plain false, which a
// member or sub-list item does not pass on) and a failed stream write or a
// nesting too deep (`broken`, which ends the whole document).
class FXmlArchive::Writer
{
public:
    static constexpr uint32_t kLineBufferSize = 1024;

    // The line buffer is borrowed from the program's buffer pool for the
    // call, so a document costs no allocation per line and the memory is
    // handed on to the next writer.
    explicit Writer(FStream* stream) : stream(stream)
    {
        // Set before anything can be queued, because writeQueue drops one reference for each
        // object it takes out, and that must be one the queue took.
        queue.setOwnership(CmContainer::kShared);
        CmBufferPool::global().takeInto(line, kLineBufferSize);
    }
    ~Writer() { CmBufferPool::global().giveBack(line); }
    // A copy would run the destructor's give-back a second time for a single borrowing.
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool isBroken() const { return broken; }

    // ----- lines -----------------------------------------------------------
    void beginLine(int32_t level)
    {
        // Rewinding drops whatever the previous line held, so each line has to be ended before the
        // next is begun. Level 2 gives six spaces.
        line.rewind();
        for (int32_t i = 0; i < level; ++i)
            append("   ");
    }
    // Null text is skipped without an error, which is what lets textLine take one, two or three
    // pieces. A failed append breaks the document, so a line with a piece missing is not sent.
    void append(const char* text)
    {
        if (text && !line.appendString(text))
            broken = true;
    }
    void appendEscaped(const char* text) { FXmlWriter::escapeText(line, text); }
    void appendInt(int64_t value)
    {
        // Room enough for any 64-bit value: the longest, -9223372036854775808, has 20 characters.
        char text[32];
        formatNumber(text, sizeof(text), "%lld", static_cast<long long>(value));
        append(text);
    }
    void appendDouble(double value)
    {
        // The longest result of this format is 57 characters: a sign, 50 digits, the point and an
        // exponent such as e-308. The g format strips trailing zeros, so 0.5 stays "0.5", while
        // 0.1 is written out as 0.1000000000000000055 and further digits.
        char text[96];
        formatNumber(text, sizeof(text), "%.50g", value);
        append(text);
    }
    // Ends the line with CR and writes it; false (broken) on a short write.
    bool endLine()
    {
        if (!line.appendByte('\r') || line.getFillPosition() == 0)
            broken = true;
        // Once broken is set nothing more reaches the stream, and nothing in the writer clears it.
        // Callers can therefore build a whole line without checking each append and test only the
        // result here.
        if (broken)
            return false;
        const int64_t count = line.getFillPosition();
        if (stream->write(line.getData(), count) != count)
            broken = true;
        return !broken;
    }
    bool emptyLine()
    {
        beginLine(0);
        return endLine();
    }
    bool textLine(int32_t level, const char* first, const char* second = nullptr, const char* third = nullptr)
    {
        beginLine(level);
        append(first);
        append(second);
        append(third);
        return endLine();
    }

    // ----- document parts ----------------------------------------------------
    bool writeValues(FAttributes* tree, int32_t level);
    bool writeObject(CmObject* object, int32_t level, const char* name);
    bool writeQueue();
    bool writeObjectAttribute(CmObject* object, int32_t level, const char* name);
    bool writeList(FAttrList& list, int32_t level, const char* name);
    bool writeBinary(const uint8_t* data, uint32_t size, int32_t level, const char* name);
    bool writeReferenceLine(int32_t level, const char* name, int64_t id);
    // Queues an object to be written after the root's values (a reference
    // is held while it waits).
    void enqueue(CmObject* object) { queue.append(object); }

    // Numbers objects for this document alone. A find result of 0 means the object has not been
    // met yet, which is why callers test the ID as a condition.
    FObjectIdTable ids;

    // One open container element (member, list, sub-list item, obj, bin)
    // for the scope. The writer opens no more of them inside one another
    // than the reader follows, so every document written can be read back;
    // one more (a tree containing itself, say) breaks the document.
    class OpenElement
    {
    public:
        explicit OpenElement(Writer& writer) : writer(writer)
        {
            // The count goes up even when the limit is passed, since the destructor lowers it in
            // either case. Exactly kMaxNesting open elements are still allowed; one more sets
            // broken. Queued objects are written after the enclosing elements have closed, so
            // their count starts again from zero.
            if (++writer.openElements > FXmlArchiveParser::kMaxNesting)
                writer.broken = true;
        }
        ~OpenElement() { --writer.openElements; }
        bool allowed() const { return !writer.broken; }

    private:
        Writer& writer;
    };

private:
    FStream* stream;
    CmBuffer line;
    CmLinkedList queue;
    int32_t openElements = 0;
    bool broken = false;
};

// Writes an obj element that is closed at once and has a name and an ID but no class; the full
// form from writeObject carries the class and the values.
bool FXmlArchive::Writer::writeReferenceLine(int32_t level, const char* name, int64_t id)
{
    beginLine(level);
    append("<obj name=\"");
    appendEscaped(name);
    append("\" ID=\"");
    appendInt(id);
    append("\"/>");
    return endLine();
}

// Writes the entries of one tree in list order, all at the same level. A missing tree counts as an
// empty one. Null entries, object attributes without an object and kinds not listed in the switch
// produce no line and no error, so they are absent after a read. A false result with broken still
// unset means that an object refused to be written.
bool FXmlArchive::Writer::writeValues(FAttributes* tree, int32_t level)
{
    if (!tree)
        return !broken;
    FTreeAttributeList& list = tree->getList();
    for (int32_t i = 0; i < list.getCount(); ++i)
    {
        FStringIDAttribute* attribute = list.at(i);
        if (!attribute)
            continue;
        const char* name = attribute->getName();
        // One <tag name="..." value="..."/> line for a plain value.
        auto valueLine = [&](const char* opening, auto appendValue)
        {
            beginLine(level);
            append(opening);
            appendEscaped(name);
            append("\" value=\"");
            appendValue();
            append("\"/>");
            return endLine();
        };
        switch (attribute->getKind())
        {
            case FAttributeValue::kInteger:
                if (!valueLine("<int name=\"", [&] { appendInt(attribute->getInt64()); }))
                    return false;
                break;
            case FAttributeValue::kDouble:
                if (!valueLine("<float name=\"", [&] { appendDouble(attribute->getDouble()); }))
                    return false;
                break;
            case FAttributeValue::kText:
                if (!valueLine("<string name=\"", [&] { appendEscaped(attribute->getString()); }))
                    return false;
                break;
            case FAttributeValue::kObject:
                if (CmObject* object = attribute->getObjectValue())
                {
                    if (!writeObjectAttribute(object, level, name))
                        return false;
                }
                break;
            default:
                break;
        }
    }
    return !broken;
}

// Picks the written form by the object's class, and the order counts: trees, lists and binary
// blocks are stored by value, with no ID, so one that is shared is written again at each place.
// Only what is left goes through the ID table.
bool FXmlArchive::Writer::writeObjectAttribute(CmObject* object, int32_t level, const char* name)
{
    if (object->isClass("FAttributes"))
    {
        OpenElement member(*this);
        if (!member.allowed())
            return false;
        beginLine(level);
        append("<member name=\"");
        appendEscaped(name);
        append("\">");
        if (!endLine())
            return false;
        // An object refused inside a member does not end the document; a
        // broken stream or a nesting too deep does.
        if (!writeValues(static_cast<FAttributes*>(object), level + 1) && broken)
            return false;
        return textLine(level, "</member>");
    }
    if (object->isKindOf("FAttrList"))
        return writeList(static_cast<FAttrList&>(*object), level, name);

    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (binaryBytesOf(*object, data, size))
        return writeBinary(data, size, level, name);

    CmObject* identity = identityOf(object);
    // An unresolved reference gets an ID line and is neither written in full nor queued, as there
    // is no object behind it to store.
    if (isUnresolvedReference(identity))
        return writeReferenceLine(level, name, ids.add(identity));
    if (const int64_t known = ids.find(identity))
        return writeReferenceLine(level, name, known);
    // The ID is entered before the object's values are written. An object that leads back to
    // itself is then found in the table and becomes a reference line instead of being written
    // again without end.
    const int64_t id = ids.add(identity);
    // An object attribute at level 7 is still written in place, with its values at level 8. An
    // object first met among those values is queued, gets a reference line here, and later appears
    // at level 1 with its own values at level 2.
    if (level > kMaxInlineLevel)
    {
        enqueue(identity);
        return writeReferenceLine(level, name, id);
    }
    return writeObject(identity, level, name);
}

// Writes a list as one element with an item per entry. An empty list, or one whose class has no
// type name, is left out and still counts as success, so a reader cannot tell an empty list from
// an absent one.
bool FXmlArchive::Writer::writeList(FAttrList& list, int32_t level, const char* name)
{
    const char* type = listTypeOf(list);
    if (!type || list.getCount() == 0)
        return !broken;
    OpenElement element(*this);
    if (!element.allowed())
        return false;
    list.setCursor(0);
    beginLine(level);
    append("<list name=\"");
    appendEscaped(name);
    append("\" type=\"");
    append(type);
    append("\">");
    if (!endLine())
        return false;

    const int32_t itemLevel = level + 1;
    // Shared by all the item loops below: the first failure stops the loop, and the cursor is
    // still put back to 0 before the function returns.
    bool ok = true;
    // One <item value="..."/> line per element of a value list.
    auto writeItems = [&](const auto& values, auto appendValue)
    {
        for (int32_t i = 0; ok && i < values.getCount(); ++i)
        {
            beginLine(itemLevel);
            append("<item value=\"");
            appendValue(values.at(i));
            append("\"/>");
            ok = endLine();
        }
    };
    if (list.isClass("FIntList"))
        writeItems(static_cast<const FIntList&>(list), [this](auto value) { appendInt(value); });
    else if (list.isClass("FFloatList"))
        writeItems(static_cast<const FFloatList&>(list), [this](auto value) { appendDouble(value); });
    else if (list.isClass("FStringList"))
        writeItems(static_cast<const FStringList&>(list), [this](auto value) { appendEscaped(value); });
    else if (list.isClass("FSubList"))
    {
        const FSubList& trees = static_cast<const FSubList&>(list);
        for (int32_t i = 0; ok && i < trees.getCount(); ++i)
        {
            FAttributes* tree = trees.at(i);
            if (!tree)
                continue;
            OpenElement item(*this);
            ok = item.allowed();
            // The extra reference keeps the tree alive while its values are written. It is taken
            // whether or not the nesting was allowed, so that the release at the end of the loop
            // body matches it on each path.
            tree->incrementRefCount();
            ok = ok && textLine(itemLevel, "<item>");
            if (ok && !writeValues(tree, itemLevel + 1) && broken)
                ok = false;
            if (ok)
                ok = textLine(itemLevel, "</item>");
            tree->decrementRefCount();
        }
    }
    else
    {
        // Only FObjectList is left at this point, because listTypeOf has already turned away other
        // classes.
        const FObjectList& objects = static_cast<const FObjectList&>(list);
        for (int32_t i = 0; ok && i < objects.getCount(); ++i)
        {
            CmObject* identity = identityOf(objects.at(i));
            if (!identity)
                continue;
            // An object already numbered, or an unresolved reference, becomes an item holding just
            // the ID. An object met for the first time is written in full in place of the item,
            // without a name. kMaxInlineLevel is not consulted here, so depth within lists is
            // bounded by OpenElement alone.
            int64_t id = ids.find(identity);
            if (!id && isUnresolvedReference(identity))
                id = ids.add(identity);
            if (id)
            {
                beginLine(itemLevel);
                append("<item value=\"");
                appendInt(id);
                append("\"/>");
                ok = endLine();
            }
            else
            {
                // Numbered before its values are written, for the same reason as in
                // writeObjectAttribute: a path back to this object must find its ID.
                ids.add(identity);
                ok = writeObject(identity, itemLevel, nullptr);
            }
        }
    }
    list.setCursor(0);
    if (!ok)
        return false;
    return textLine(level, "</list>");
}

bool FXmlArchive::Writer::writeBinary(const uint8_t* data, uint32_t size, int32_t level, const char* name)
{
    static const char kDigits[] = "0123456789ABCDEF";
    OpenElement element(*this);
    if (!element.allowed())
        return false;
    beginLine(level);
    append("<bin name=\"");
    appendEscaped(name);
    append("\">");
    if (!endLine())
        return false;
    // With null data the element is written with no lines in it. For 70 bytes the offsets are 0,
    // 32 and 64, giving two lines of 64 digits and a last one of 12.
    for (uint32_t offset = 0; data && offset < size; offset += 32)
    {
        line.rewind();
        // Runs to level inclusive, so the digits stand one tab deeper than the number of the
        // element's level: two tabs at level 1.
        for (int32_t i = 0; i <= level; ++i)
            append("\t");
        const uint32_t end = size - offset < 32 ? size : offset + 32;
        for (uint32_t i = offset; i < end; ++i)
        {
            // The high half of the byte comes first: 47 is 0x2F, so 47 >> 4 is 2 and 47 & 0x0F is
            // 15, which gives "2F".
            const char pair[3] = {kDigits[data[i] >> 4], kDigits[data[i] & 0x0F], '\0'};
            append(pair);
        }
        if (!endLine())
            return false;
    }
    return textLine(level, "</bin>");
}

// Writes one object in full: class, optional name, ID and its stored values. Queued objects and
// list items pass a null name, and the name attribute is then left out.
bool FXmlArchive::Writer::writeObject(CmObject* object, int32_t level, const char* name)
{
    if (!object)
        return false;
    OpenElement element(*this);
    if (!element.allowed())
        return false;

    // The ID goes to the object written: the created one for a placeholder.
    const char* className = nullptr;
    const CmRef<FAttributes> values = storedTreeOf(object, className);
    // Tested before the line is begun, so an object that refuses leaves no opened element of its
    // own in the document.
    if (!values)
        return false;

    // Callers in this class have usually numbered the object already, and this finds the same ID
    // that earlier reference lines used. A new one is given only when the table does not know the
    // object.
    int64_t id = ids.find(object);
    if (!id)
        id = ids.add(object);
    beginLine(level);
    append("<obj class=\"");
    append(className ? className : "");
    append("\" ");
    if (name)
    {
        append("name=\"");
        appendEscaped(name);
        append("\" ");
    }
    append("ID=\"");
    appendInt(id);
    append("\">");
    return endLine() && writeValues(values.get(), level + 1) && textLine(level, "</obj>");
}

bool FXmlArchive::Writer::writeQueue()
{
    if (queue.isEmpty())
        return !broken;
    if (!emptyLine())
        return false;
    // Writing an object may queue further ones. They join the same queue, so the loop goes on
    // until no object is left waiting. The ID table keeps an object from being queued twice.
    while (CmObject* object = queue.takeFirst())
    {
        const bool ok = writeObject(object, 1, nullptr) && emptyLine();
        // Drops the reference the queue held. It comes after the write, since this may have been
        // the last one, and before the test of ok, so that a failure releases it too.
        object->decrementRefCount();
        if (!ok)
            return false;
    }
    return !broken;
}

// ----- FXmlArchive -------------------------------------------------------------

FXmlArchive::FXmlArchive(FStream* stream, bool writing) : FAttributeArchiveBase(stream, writing) {}

// An archive that goes empties the buffer pool, so the line buffers of a
// burst of writes are kept only while archives are in use.
FXmlArchive::~FXmlArchive()
{
    CmBufferPool::global().trim(0);
}

bool FXmlArchive::writeAttributes(const char* rootName, FAttributes* tree)
{
    if (!stream)
        return false;
    // The writer is local to the call, so its line buffer is back in the pool before the archive's
    // destructor trims the pool.
    Writer writer(stream);
    return writer.textLine(0, "<", rootName, ">") && writer.writeValues(tree, 1) && writer.writeQueue() &&
           writer.textLine(0, "</", rootName, ">");
}

// Writes the two root lists in different forms. Entries of rootObjectList become a name and an ID,
// with the objects themselves following from the queue; entries of rootList hold their values
// right inside the root element, with neither class nor ID. Unlike a refusal inside a member, a
// missing or refusing object here ends the document with false.
bool FXmlArchive::writeRoots(const char* rootName)
{
    if (!stream)
        return false;
    Writer writer(stream);
    if (!writer.textLine(0, "<", rootName, ">") || !writer.textLine(1, "<rootObjects>"))
        return false;

    for (int32_t i = 0; i < rootObjectList.getCount(); ++i)
    {
        FStringIDAttribute* attribute = rootObjectList.at(i);
        CmObject* object = attribute ? FTreeAttributeList::asObject(*attribute) : nullptr;
        CmObject* identity = identityOf(object);
        if (!identity)
            return false;
        int64_t id = writer.ids.find(identity);
        // Two names may stand for one object: it is queued at the first and the second repeats its
        // ID. Because IDs are given before the rootList trees are written, those trees refer to
        // the same objects by ID only.
        if (!id)
        {
            id = writer.ids.add(identity);
            writer.enqueue(identity);
        }
        writer.beginLine(2);
        writer.append("<root name=\"");
        writer.appendEscaped(attribute->getName());
        writer.append("\" ID=\"");
        writer.appendInt(id);
        writer.append("\"/>");
        if (!writer.endLine())
            return false;
    }

    for (int32_t i = 0; i < rootList.getCount(); ++i)
    {
        FStringIDAttribute* attribute = rootList.at(i);
        CmObject* object = attribute ? FTreeAttributeList::asObject(*attribute) : nullptr;
        if (!object)
            return false;
        Writer::OpenElement element(writer);
        writer.beginLine(2);
        writer.append("<root name=\"");
        writer.appendEscaped(attribute->getName());
        writer.append("\">");
        if (!element.allowed() || !writer.endLine())
            return false;
        // The object fills a temporary tree, whose values go one level below the root element at
        // level 2. The tree is released before the result is tested, so a failure does not leak
        // it.
        FAttributes* tree = new FAttributes;
        const bool ok = object->writeToAttributes(*tree) && writer.writeValues(tree, 3);
        tree->decrementRefCount();
        if (!ok || !writer.textLine(2, "</root>"))
            return false;
    }

    return writer.textLine(1, "</rootObjects>") && writer.writeQueue() && writer.textLine(0, "</", rootName, ">");
}

bool FXmlArchive::readAttributes(const char* rootName, FAttributes* tree)
{
    if (!stream)
        return false;
    FXmlArchiveParser parser(stream, this, nullptr, nullptr, tree, rootName);
    const bool read = parser.read();
    // The two results differ on purpose: a document that parses but holds elements with no place
    // returns true here while wasReadWhole answers false. A caller about to write the file back
    // should look at both.
    readWhole = read && parser.getUnplacedCount() == 0;
    return read;
}

bool FXmlArchive::readRoots(const char* rootName)
{
    if (!stream)
        return false;
    FXmlArchiveParser parser(stream, this, &rootObjectList, &rootList, nullptr, rootName);
    const bool read = parser.read();
    readWhole = read && parser.getUnplacedCount() == 0;
    return read;
}

// ----- XML attribute files -------------------------------------------------------

namespace
{

// The text ends in a space because the file's name and a question mark are appended to it: for the
// name Keys the user reads "Do you want to replace Keys?".
UTranslatableText kReplaceQuestion = {"Do you want to replace "};
UTranslatableText kReplaceButton = {"Replace"};
UTranslatableText kCancelButton = {"Cancel"};

// Open flags: read (a URL allowed), and create for writing.
constexpr int32_t kReadFlags = 1;

// What openFileForSafeWriting hands to finishSafeWriting through its path
// argument: the target's path with the running save, which owns the stream.
class SafeWritingPath : public FNPath
{
public:
    SafeWritingPath(const FNPath& target, FSafeSave* save) : FNPath(target), save(save) {}
    // Two copies would each delete the same save.
    SafeWritingPath(const SafeWritingPath& other) = delete;
    // Releasing the path is what ends the save's life, and the stream's with it, so neither may be
    // used after finishSafeWriting.
    ~SafeWritingPath() override { delete save; }

    FSafeSave* getSave() const { return save; }

private:
    FSafeSave* save;
};

// Builds the path for the name with "_old" added, so Keys becomes Keys_old.xml. The name goes into
// a string unchecked; the one caller gets here only after getFilePath has accepted it.
bool oldCopyPath(const char* name, FNPath& path)
{
    FTypes::String oldName(name);
    oldName.appendCString("_old");
    return FXmlArchive::getFilePath(oldName.text(), FNPath::kPreferencesFolder, path);
}

}  // namespace

const FFileType& FXmlArchive::getXmlFileType()
{
    static const FFileType type("Morvalden XML File", "TEXT", "xml", "xml");
    return type;
}

// Refuses a null or empty name before touching path. After a later failure path has already been
// reset and partly filled, so it must not be used when the result is false.
bool FXmlArchive::getFilePath(const char* name, int32_t folderKind, FNPath& path)
{
    if (!name || !*name)
        return false;
    path = FNPath(FPath::kFile);
    path.setName(name);
    // Creating the folder is asked for only in the preferences case; the bundle's folder is merely
    // looked up.
    if (!path.setFolderLocation(folderKind, nullptr, folderKind == FNPath::kPreferencesFolder))
        return false;
    path.setFileType(getXmlFileType());
    path.appendExtension(false);
    return true;
}

FStream* FXmlArchive::openFileForReading(const char* name)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!fileSystem)
        return nullptr;
    // On the heap: a file stream keeps a reference to the path it was opened
    // with.
    FStream* stream = nullptr;
    // The order gives the user's own copy precedence over the one in the bundle. A folder that is
    // not known just moves the search on to the next.
    for (int32_t kind : {FNPath::kPreferencesFolder, FNPath::kBundleContentsFolder})
    {
        FNPath* path = new FNPath;
        if (getFilePath(name, kind, *path))
            stream = fileSystem->openFile(*path, kReadFlags, nullptr);
        // Gives up this function's reference on success and failure alike; an opened stream holds
        // its own.
        path->release();
        if (stream)
            break;
    }
    return stream;
}

bool FXmlArchive::fileExists(const char* name)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    FNPath path;
    if (!fileSystem || !getFilePath(name, FNPath::kPreferencesFolder, path))
        return false;
    return fileSystem->fileExists(path);
}

// Touches the preferences copy only. If the bundle holds a file of the same name,
// openFileForReading finds that one from then on, so removal brings back the factory content.
bool FXmlArchive::removeFile(const char* name)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    FNPath path;
    if (!fileSystem || !getFilePath(name, FNPath::kPreferencesFolder, path))
        return false;
    return fileSystem->removeFile(path);
}

FStream* FXmlArchive::openFileForSafeWriting(const char* name, bool askBeforeReplacing, FNPath** oldPath)
{
    // Cleared before anything can fail, so each early return leaves the caller with null in both
    // the stream and the path.
    if (oldPath)
        *oldPath = nullptr;
    FFileSystem* fileSystem = FFileSystem::instance;
    FNPath path;
    if (!fileSystem || !oldPath || !getFilePath(name, FNPath::kPreferencesFolder, path))
        return nullptr;
    const bool exists = fileSystem->fileExists(path);
    if (askBeforeReplacing && exists)
    {
        FTypes::String question(getTranslatedText(kReplaceQuestion));
        question.appendCString(name);
        question.appendCString("?");
        const int32_t answer = FAlertHook::cautionAlert(question.text(), getTranslatedText(kReplaceButton),
                                                        getTranslatedText(kCancelButton), nullptr, nullptr);
        // 1 is the answer for the first button, Replace. The question comes before any file is
        // removed or created, so a refusal leaves the disk as it was.
        if (answer != 1)
            return nullptr;
    }

    // The copy an interrupted save of the old kind may have left.
    FNPath old;
    if (oldCopyPath(name, old) && fileSystem->fileExists(old))
        fileSystem->removeFile(old);

    FSafeSave* save = new FSafeSave;
    FStream* stream = save->begin(path);
    if (!stream)
    {
        // Until the SafeWritingPath exists nothing else owns the save, so a failed begin has to
        // delete it here.
        delete save;
        return nullptr;
    }
    *oldPath = new SafeWritingPath(path, save);
    return stream;
}

bool FXmlArchive::finishSafeWriting(bool written, const char*, FNPath* oldPath)
{
    // The cast recovers the save from the plain path pointer. With null or a path of another kind
    // there is nothing to commit and the answer is false, but a path that was given is still
    // released.
    SafeWritingPath* running = dynamic_cast<SafeWritingPath*>(oldPath);
    bool result = false;
    if (running)
    {
        if (written)
            result = running->getSave()->commit();
        else
            running->getSave()->abort();
    }
    // Must follow commit or abort, because the release deletes the save they work on. The result
    // is kept in a local for that reason.
    if (oldPath)
        oldPath->release();
    return result;
}

bool FXmlArchive::loadAttributesFromFile(const char* name, const char* rootName, FAttributes* tree)
{
    FStream* stream = openFileForReading(name);
    if (!stream)
        return false;
    bool ok = false;
    {
        FXmlArchive archive(stream, false);
        ok = archive.readAttributes(rootName, tree);
    }
    // The file system instance needs no test here: openFileForReading gives a stream only when
    // there is one.
    FFileSystem::instance->closeStream(stream);
    return ok;
}

bool FXmlArchive::loadObjectFromStream(FStream* stream, const char* rootName, CmObject* object)
{
    if (!stream || !object)
        return false;
    FXmlArchive archive(stream, false);
    FAttributes* tree = new FAttributes;
    // The object is asked to read itself only if the document was read without failure, so a
    // damaged document does not reach it. The stream stays open and belongs to the caller.
    const bool ok = archive.readAttributes(rootName, tree) && object->readFromAttributes(*tree);
    tree->decrementRefCount();
    return ok;
}

bool FXmlArchive::loadObjectFromFile(const char* name, const char* rootName, CmObject* object)
{
    FStream* stream = openFileForReading(name);
    if (!stream)
        return false;
    const bool ok = loadObjectFromStream(stream, rootName, object);
    FFileSystem::instance->closeStream(stream);
    return ok;
}

// The stream is not closed here even after a failure, because the save owns it. finishSafeWriting
// has to run on each path once a stream was given, and it turns written into a commit or an abort.
bool FXmlArchive::saveAttributesToFile(const char* name, const char* rootName, FAttributes* tree,
                                       bool askBeforeReplacing)
{
    FNPath* oldPath = nullptr;
    FStream* stream = openFileForSafeWriting(name, askBeforeReplacing, &oldPath);
    if (!stream)
        return false;
    bool written = false;
    {
        FXmlArchive archive(stream, true);
        written = archive.writeAttributes(rootName, tree);
    }
    return finishSafeWriting(written, name, oldPath);
}

bool FXmlArchive::saveObjectToFile(const char* name, const char* rootName, CmObject* object, bool askBeforeReplacing)
{
    FNPath* oldPath = nullptr;
    FStream* stream = openFileForSafeWriting(name, askBeforeReplacing, &oldPath);
    if (!stream)
        return false;
    bool written = false;
    {
        FXmlArchive archive(stream, true);
        FAttributes* tree = new FAttributes;
        // A null object, a refusal or a failed write all leave written false, which makes
        // finishSafeWriting abandon the new content. The object is looked at only now, after the
        // user may have been asked about replacing.
        written = object && object->writeToAttributes(*tree) && archive.writeAttributes(rootName, tree);
        tree->decrementRefCount();
    }
    return finishSafeWriting(written, name, oldPath);
}
