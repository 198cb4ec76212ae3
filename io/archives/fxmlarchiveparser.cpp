/*
 * Rebuilds an attribute tree from the start tags and text of an XML document. The Context passed
 * to parse() comes back as userData and tells the handlers which object they are filling. A
 * container element builds its object, fills it by a nested parse with a new Context and then
 * hands it to the enclosing tree or list. Instances and references are also collected while
 * reading and joined by ID after the parse, so a mention may come before the object it names.
 */
#include "io/archives/fxmlarchiveparser.h"

#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/attributes/fattrlist.h"
#include "base/attributes/ftextnumbers.h"
#include "base/containers/arrays/cmarray.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/text/asciichars.h"
#include "io/archives/fxmlinstance.h"
#include "io/archives/fxmlreference.h"
#include "io/xml/fxmlattribute.h"

// The result points at the attribute's own text, so a caller that starts a nested parse must copy
// it first.
const char* getXmlAttributeValue(const CmContainer& attributes, const char* name)
{
    if (!name)
        return nullptr;
    const char* found = nullptr;
    CmIterator* iterator = attributes.newIterator();
    while (iterator && !iterator->isDone())
    {
        const FXmlAttribute* attribute = cmCast<FXmlAttribute>(iterator->next());
        if (!attribute)
            continue;
        if (std::strcmp(attribute->getNameText(), name) == 0)
        {
            found = attribute->getValueText();
            break;
        }
    }
    delete iterator;
    return found;
}

namespace
{

// A missing attribute reads as 0, which the ID checks in startObject(), startItem() and
// startRoot() refuse.
int64_t numberOf(const char* text)
{
    return text ? textToInt64(text) : 0;
}

double doubleOf(const char* text)
{
    double value = 0;
    if (text)
        textToDouble(text, &value);
    return value;
}

}  // namespace

FXmlArchiveParser::FXmlArchiveParser(FStream* stream, FXmlArchive* archive, FTreeAttributeList* rootObjectsTarget,
                                     FTreeAttributeList* rootsTarget, FAttributes* documentTree, const char* rootName)
    : FXmlParser(stream), rootObjectsTarget(rootObjectsTarget), rootsTarget(rootsTarget), documentTree(documentTree),
      archive(archive)
{
    // The table counts a share of its own, because startObject() passes the reference it created
    // on to the tree.
    idTable.setOwnership(CmContainer::kShared);
    // Shared, not plain: a reference stored under a name that a later element
    // replaces would otherwise be gone before it is resolved.
    references.setOwnership(CmContainer::kShared);
    documentContext.kind = kDocument;
    documentContext.rootName = rootName;
}

// The references go first, then the table, whose instances live on in the
// trees and references that hold them.
FXmlArchiveParser::~FXmlArchiveParser()
{
    references.removeAll();
    idTable.removeAll();
}

bool FXmlArchiveParser::read()
{
    const bool parsed = parse(&documentContext);
    // What was read before a failure stays usable: its references are
    // resolved against the instances read so far.
    resolveReferences();
    return parsed;
}

bool FXmlArchiveParser::resolveReferences()
{
    CmIterator* iterator = references.newIterator();
    while (iterator && !iterator->isDone())
    {
        FXmlReference* reference = cmCast<FXmlReference>(iterator->next());
        if (!reference)
            continue;
        // The reference itself is the search key and matches the instance with the same ID.
        // attachTo() then decides by read order whether it holds the instance.
        if (FXmlInstance* instance = cmCast<FXmlInstance>(idTable.findEqual(reference)))
            reference->attachTo(instance);
    }
    delete iterator;
    return true;
}

FAttributes* FXmlArchiveParser::currentTree(const Context& context) const
{
    // The document context has no object, so its tree comes from the member. For a list or a
    // binary block the cast gives null, which makes startElement() refuse an int, float or string
    // element placed directly inside one.
    if (context.kind == kDocument)
        return documentTree;
    return cmCast<FAttributes>(context.object);
}

bool FXmlArchiveParser::readContent(int32_t kind, CmObject* object, bool isEmpty)
{
    if (isEmpty)
        return true;
    // Tested before the count goes up: with nesting at 255 one more parse is opened, at 256 it is
    // refused. An empty container at that depth still passes, since it needs no parse.
    if (nesting >= kMaxNesting)
        return false;
    Context context;
    context.kind = kind;
    context.object = object;
    ++nesting;
    const bool ok = parse(&context);
    --nesting;
    return ok;
}

// Takes over the caller's reference on each path. A dropped object still gives true, so false can
// come only from the tree's setObject().
bool FXmlArchiveParser::storeOrAppend(Context& context, const char* name, CmObject* object)
{
    FAttributes* tree = currentTree(context);
    if (tree && name)
        return tree->setObject(name, object, 1);
    if (context.object && context.object->isKindOf("FObjectList"))
    {
        if (static_cast<FObjectList*>(context.object)->add(object))
            return true;
    }
    // Objects written after the root's values have no name and are only
    // found by their ID; anything else that lands here had no place.
    if (context.kind != kDocument || name)
        ++unplaced;
    // Gives up the creator's reference; idTable or references still has its share, so the
    // placeholder can be resolved later.
    object->decrementRefCount();
    return true;
}

// False stops the parse. An element whose content goes through readContent() is finished within
// this call; for rootObjects, the expected root element and a list of unknown type the children
// arrive later in the same context.
bool FXmlArchiveParser::startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData)
{
    Context& context = *static_cast<Context*>(userData);
    FAttributes* tree = currentTree(context);
    const char* attributeName = getXmlAttributeValue(attributes, "name");

    if (std::strcmp(name, "int") == 0)
    {
        if (!tree)
            return false;
        // A named element without a value stores 0; one without a name is only counted.
        if (attributeName)
            tree->setInt64(attributeName, numberOf(getXmlAttributeValue(attributes, "value")));
        else
            ++unplaced;
        return true;
    }
    if (std::strcmp(name, "float") == 0)
    {
        if (!tree)
            return false;
        if (attributeName)
            tree->setDouble(attributeName, doubleOf(getXmlAttributeValue(attributes, "value")));
        else
            ++unplaced;
        return true;
    }
    if (std::strcmp(name, "string") == 0)
    {
        if (!tree)
            return false;
        const char* value = getXmlAttributeValue(attributes, "value");
        if (attributeName && value)
            tree->setCString(attributeName, value, true);
        else
            ++unplaced;
        return true;
    }
    if (std::strcmp(name, "bin") == 0)
    {
        if (!tree || !attributeName)
            return false;
        CmRef<FMemoryStream> block = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        // The name lives in the tag's attribute, which the nested parse may
        // reuse: keep a copy.
        FTypes::String key(attributeName);
        const bool read = readContent(kBinary, block.get(), isEmpty);
        // Repeated here for an empty element or a failed parse, where the closing zero-length call
        // of characters() may not have come.
        block->compact();
        block->rewind();
        // setObject() has to stand before the test of read: the other way round, a block whose
        // content failed would be released instead of stored.
        return tree->setObject(key.text() ? key.text() : "", block.detach(), 1) && read;
    }
    if (std::strcmp(name, "member") == 0)
    {
        if (!tree || !attributeName)
            return false;
        CmRef<FAttributes> member = CmRef<FAttributes>::adopt(new FAttributes);
        FTypes::String key(attributeName);
        const bool read = readContent(kMemberTree, member.get(), isEmpty);
        return tree->setObject(key.text() ? key.text() : "", member.detach(), 1) && read;
    }
    if (std::strcmp(name, "list") == 0)
        return startList(context, attributes, isEmpty);
    if (std::strcmp(name, "obj") == 0)
        return startObject(context, attributes, isEmpty);
    if (std::strcmp(name, "item") == 0)
        return startItem(context, attributes, isEmpty);
    if (std::strcmp(name, "rootObjects") == 0)
        return true;
    if (std::strcmp(name, "root") == 0)
        return startRoot(attributes, isEmpty);

    // Just at document level is a foreign element reported as malformed data; deeper down, false
    // alone ends the nested parse.
    if (context.kind == kDocument)
    {
        if (context.rootName && std::strcmp(name, context.rootName) == 0)
            return true;
        setError(kMalformedData);
    }
    return false;
}

bool FXmlArchiveParser::startList(Context& context, const CmArray& attributes, bool isEmpty)
{
    FAttributes* tree = currentTree(context);
    const char* attributeName = getXmlAttributeValue(attributes, "name");
    const char* type = getXmlAttributeValue(attributes, "type");
    if (!tree || !attributeName || !type)
        return false;

    CmRef<FAttrList> list;
    int32_t kind = 0;
    if (std::strcmp(type, "obj") == 0)
    {
        list.reset(new FObjectList(true));
        kind = kObjectList;
    }
    else if (std::strcmp(type, "list") == 0)
    {
        list.reset(new FSubList);
        kind = kSubList;
    }
    else if (std::strcmp(type, "int") == 0)
    {
        list.reset(new FIntList);
        kind = kIntList;
    }
    else if (std::strcmp(type, "float") == 0)
    {
        list.reset(new FFloatList);
        kind = kFloatList;
    }
    else if (std::strcmp(type, "string") == 0)
    {
        list.reset(new FStringList(true));
        kind = kStringList;
    }
    else
    {
        // An unknown list type: its content is read in the outer context,
        // where its items are ignored.
        ++unplaced;
        // Since the outer context has a tree, it is no list, and startItem() counts each item too:
        // an unknown list with 3 items raises the count by 4.
        return true;
    }

    FTypes::String key(attributeName);
    const bool read = readContent(kind, list.get(), isEmpty);
    return tree->setObject(key.text() ? key.text() : "", list.detach(), 1) && read;
}

bool FXmlArchiveParser::startObject(Context& context, const CmArray& attributes, bool isEmpty)
{
    const char* className = getXmlAttributeValue(attributes, "class");
    const int64_t id = numberOf(getXmlAttributeValue(attributes, "ID"));
    if (id == 0)
        return false;
    const char* attributeName = getXmlAttributeValue(attributes, "name");
    FTypes::String key(attributeName);
    // Null means no name and "" an empty name; storeOrAppend() treats the two differently.
    const char* storedName = attributeName ? (key.text() ? key.text() : "") : nullptr;

    if (className)
    {
        FAttributes* values = new FAttributes;
        CmRef<FXmlInstance> instance = CmRef<FXmlInstance>::adopt(new FXmlInstance(id, className, values));
        // Orders start at 1, and 0 means outside any object. If the object with order 1 contains
        // the one with order 2, a mention of 2 lying in 1 is held (2 > 1), while a mention of 1
        // lying in 2 only points at it.
        instance->setReadOrder(++begunInstances);
        const int64_t outer = enclosingInstance;
        enclosingInstance = instance->getReadOrder();
        const bool read = readContent(kObjectTree, values, isEmpty);
        // Put back after a failure as well, so that what follows is ordered by the object around
        // it.
        enclosingInstance = outer;
        idTable.add(instance.get());
        return storeOrAppend(context, storedName, instance.detach()) && read;
    }

    const bool inObjectList = context.object && context.object->isKindOf("FObjectList");
    // Without a class the element is a mention: it needs a name and a place, either a tree or an
    // object list.
    if (!attributeName || (!currentTree(context) && !inObjectList))
        return false;
    FXmlReference* reference = new FXmlReference(id);
    reference->setReadOrder(enclosingInstance);
    references.add(reference);
    return storeOrAppend(context, storedName, reference);
}

bool FXmlArchiveParser::startItem(Context& context, const CmArray& attributes, bool isEmpty)
{
    const char* value = getXmlAttributeValue(attributes, "value");
    // startList() set the kind together with the list's class, and the casts below rely on that
    // pairing.
    switch (context.kind)
    {
        case kIntList:
            if (!isEmpty)
                return false;
            return static_cast<FIntList*>(context.object)->add(numberOf(value));
        case kFloatList:
            if (!isEmpty)
                return false;
            return static_cast<FFloatList*>(context.object)->add(doubleOf(value));
        case kStringList:
            if (!isEmpty)
                return false;
            if (value && *value)
                return static_cast<FStringList*>(context.object)->add(value);
            return true;
        case kObjectList:
        {
            const int64_t id = numberOf(value);
            if (!isEmpty || id == 0)
                return false;
            FXmlReference* reference = new FXmlReference(id);
            reference->setReadOrder(enclosingInstance);
            references.add(reference);
            // A list context has no tree, so with a null name this ends in the append branch.
            return storeOrAppend(context, nullptr, reference);
        }
        case kSubList:
        {
            if (isEmpty)
                return false;
            CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
            const bool read = readContent(kSubListItem, tree.get(), isEmpty);
            return static_cast<FSubList*>(context.object)->add(tree.detach()) && read;
        }
        default:
            // Items outside a list are accepted and ignored.
            ++unplaced;
            return true;
    }
}

bool FXmlArchiveParser::startRoot(const CmArray& attributes, bool isEmpty)
{
    const char* attributeName = getXmlAttributeValue(attributes, "name");
    if (!attributeName)
        return false;
    FTypes::String key(attributeName);
    const char* storedName = key.text() ? key.text() : "";

    // An empty root is a mention by ID, one with content is a tree of its own.
    if (isEmpty)
    {
        const int64_t id = numberOf(getXmlAttributeValue(attributes, "ID"));
        if (id == 0)
            return false;
        CmRef<FXmlReference> reference = CmRef<FXmlReference>::adopt(new FXmlReference(id));
        reference->setReadOrder(enclosingInstance);
        references.add(reference.get());
        if (rootObjectsTarget)
            return rootObjectsTarget->setObject(storedName, reference.detach(), 1);
        ++unplaced;
        return true;
    }

    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    const bool read = readContent(kObjectTree, tree.get(), isEmpty);
    if (rootsTarget)
        return rootsTarget->setObject(storedName, tree.detach(), 1) && read;
    // A plain document has no root lists: the root is read and dropped.
    ++unplaced;
    return read;
}

// Nothing is left to close: a container is finished by its start handler once the nested parse
// returns.
bool FXmlArchiveParser::endElement(const char*, void*)
{
    return true;
}

// Turns pairs of hex digits into bytes. The pending digit is kept in the context because a pair
// may be split between two calls: '4' at the end of one and 'A' at the start of the next give
// 0x4A.
void FXmlArchiveParser::characters(const char* text, int32_t length, void* userData)
{
    Context& context = *static_cast<Context*>(userData);
    FMemoryStream* block = context.kind == kBinary ? cmCast<FMemoryStream>(context.object) : nullptr;
    if (!block)
        return;
    if (length == 0)
    {
        // The end of a text run: an odd last nibble is dropped.
        block->compact();
        block->rewind();
        context.nibbleCount = 0;
        return;
    }
    for (int32_t i = 0; i < length; ++i)
    {
        // Characters that are no hex digit, such as line breaks, are skipped without disturbing a
        // pending nibble.
        const int32_t nibble = FTypes::Ascii::hexValue(text[i]);
        if (nibble < 0)
            continue;
        if (context.nibbleCount == 0)
        {
            context.highNibble = static_cast<uint8_t>(nibble);
            context.nibbleCount = 1;
            continue;
        }
        context.nibbleCount = 0;
        if (!block->writeUChar(static_cast<uint8_t>((context.highNibble << 4) | nibble)))
        {
            setError(kRefused);
            return;
        }
    }
}
