#pragma once
// FAttributes: the tree of named values in which objects store and restore
// their state (settings, presets, window layouts, key commands, ...). A tree
// holds integers, doubles, texts, binary blocks, objects, sub-trees and
// typed lists read back in order through per-list cursors.
//
// Names are unique within a tree and compared case-sensitively; attributes
// keep the order in which their names were first set, which the stored forms
// reproduce. The list of attributes is created on the first write. Sub-trees,
// lists and buffers stored by the tree's own operations are owned by it.
// Objects read from attribute archives may sit in the tree as placeholders
// (FXmlObject); every object getter answers with the object they stand for.
//
// Registered as "FAttributes" and under the alias "Attributes", which is also
// its stored class name. A tree is used by one thread at a time.

#include <cstdint>

#include "base/attributes/fattributelist.h"
#include "base/attributes/iattributes.h"
#include "base/object/cmobject.h"
#include "base/object/ftaggedvalue.h"
#include "base/text/ftypesstring.h"

class FXmlObject;

class FAttributes : public CmObject
{
    CM_DECLARE_CLASS(FAttributes, CmObject)
public:
    // The name under which additional attributes are stored by default.
    static constexpr const char* kAdditionalAttributes = "Additional Attributes";

    FAttributes();
    // The deep copy of clone(): every attribute without the not-copied flag
    // (0x80) is cloned in order, so owned sub-trees, lists and buffers are
    // copied too.
    FAttributes(const FAttributes& other);
    FAttributes& operator=(const FAttributes&) = delete;
    ~FAttributes() override;

    // IAttributes::iid: the IAttributes face with a reference taken; any
    // other identifier as CmObject answers it.
    int32_t queryInterface(const FUID& iid, void** object) override;
    // The IAttributes face, without a reference.
    IAttributes* getInterface() { return &face; }

    // The attribute list in order (the stored forms walk it).
    const FTreeAttributeList& getList() const { return list; }
    FTreeAttributeList& getList() { return list; }
    // The attribute of that name, or null.
    FStringIDAttribute* findAttribute(const char* name) const { return list.findAttribute(name); }

    // Empties the list (every attribute released); the list, its capacity
    // and any sharing stay. Always true.
    bool removeAll();
    // Shares this tree's list with target (created here when absent): the
    // two trees then see the same attributes. Always true.
    bool writeToAttributes(FAttributes& target) override;
    // The same sharing in the other direction.
    bool readFromAttributes(FAttributes& source) override;
    // The tree as a binary attribute archive on the archive's stream
    // (FBinArchive, io/archives); reading resolves the objects' references
    // by ID and fails when one names an object that was not read. Both are
    // archive forms that io/ installs (setArchiveForms); without them they
    // answer false.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;
    // What io/ gives the tree, installed as the program starts: its binary
    // archive form, and the making of a self-contained tree (every object it
    // refers to replaced by a placeholder carrying the object's own tree,
    // FBinArchive::replaceObjectsByPlaceholders).
    struct ArchiveForms
    {
        bool (*write)(FAttributes& tree, FArchive& archive);
        bool (*read)(FAttributes& tree, FArchive& archive);
        bool (*makeSelfContained)(FAttributes& tree);
    };
    // Installs forms (null: none); answers the forms installed before.
    static const ArchiveForms* setArchiveForms(const ArchiveForms* forms);

    // ----- single values ----------------------------------------------------
    // Every integer width is stored as a 64-bit integer; floats as doubles.
    bool setInt64(const char* name, int64_t value) { return list.setInt64(name, value); }
    bool setInt32(const char* name, int32_t value) { return setInt64(name, value); }
    bool setUInt32(const char* name, uint32_t value) { return setInt64(name, value); }
    bool setInt16(const char* name, int16_t value) { return setInt64(name, value); }
    bool setUInt16(const char* name, uint16_t value) { return setInt64(name, value); }
    bool setDouble(const char* name, double value) { return list.setFloat(name, value); }
    bool setFloat(const char* name, float value) { return setDouble(name, value); }
    // copy false: the tree points at the caller's text, which must outlive it.
    bool setCString(const char* name, const char* text, bool copy) { return list.setString(name, text, !copy); }
    bool setString(const char* name, const FTypes::String& text, bool copy);

    // Integer: the value. Double: truncated toward zero (clamped to the
    // 64-bit range, NaN as 0). Text: its leading decimal number ("abc" is 0,
    // and true). Other kinds, no text or a missing name: false.
    bool findInt64(const char* name, int64_t* out) const;
    // findInt64 into 0.
    int64_t getInt64(const char* name) const;
    // value > 0, so a negative value is false.
    bool getBool(const char* name, bool* out) const;
    // findInt64, then the low bits.
    bool getInt32(const char* name, int32_t* out) const;
    bool getUInt32(const char* name, uint32_t* out) const;
    bool getInt16(const char* name, int16_t* out) const;
    bool getUInt16(const char* name, uint16_t* out) const;
    bool getInt8(const char* name, int8_t* out) const;
    bool getUInt8(const char* name, uint8_t* out) const;
    // Double: the value. Integer: converted. Text: must start with a number.
    // Other kinds or a missing name: false.
    bool getDouble(const char* name, double* out) const;
    double getDoubleValue(const char* name) const;
    bool getFloat(const char* name, float* out) const;
    // The text of the attribute (FAttributeValue::getString), pointing into
    // the tree; null when missing.
    const char* getCString(const char* name) const;
    // A copy of the text; false when missing or without text.
    bool getString(const char* name, FTypes::String& out) const;

    // ----- objects, sub-trees and binary blocks -----------------------------
    // mode 1 adopts the caller's reference, 2 takes one, other modes store a
    // plain pointer; a null object removes the attribute. Always true.
    bool setObject(const char* name, CmObject* object, int32_t mode) { return list.setObject(name, object, mode); }
    // As setObject, but a null object changes nothing.
    bool setObjectIfPresent(const char* name, CmObject* object, int32_t mode);
    // The object's attribute form as an owned sub-tree under name; false
    // (nothing stored) when the object refuses to write itself.
    bool storeObject(const char* name, CmObject* object);
    // The object reads itself from the sub-tree under name; false without one.
    bool restoreObject(const char* name, CmObject* object);
    // The sub-tree under name, or null; no reference taken.
    FAttributes* getSubAttributes(const char* name) const;
    // The object under name, a placeholder answered with the object it stands
    // for; null when there is none or it is not a kind of className (when
    // given). The caller receives a reference and releases it.
    CmObject* getObject(const char* name, const char* className = nullptr) const;
    // The tree a placeholder under name was read from, else null.
    FAttributes* getPlaceholderAttributes(const char* name) const;

    // copy: the bytes go into a new CmBuffer; else an FAttrBuffer over the
    // caller's memory, which must outlive the tree. Owned by the tree. True.
    bool setBinaryData(const char* name, void* data, uint32_t size, bool copy);
    // Memory streams: their data size; CmBuffer: its allocated size;
    // FAttrBuffer: its size; else 0.
    uint32_t getBinarySize(const char* name) const;
    const void* getBinaryDataPointer(const char* name) const;
    // Copies exactly size bytes; false, nothing copied, when fewer are stored.
    bool getBinaryData(const char* name, void* destination, uint32_t size) const;

    // ----- typed lists --------------------------------------------------------
    // The append operations create the list on first use (owned by the tree);
    // an attribute of that name that is not a list of the wanted class is
    // replaced by a new list.
    bool appendIntListValue(const char* name, int64_t value);
    bool appendFloatListValue(const char* name, double value);
    // False for null text, and when the existing list's owns-strings flag
    // differs from copy (nothing appended).
    bool appendStringListValue(const char* name, const char* text, bool copy);
    // The list adopts the caller's reference; false for null.
    bool appendSubAttributes(const char* name, FAttributes* tree);
    // The object's attribute form as a new tree appended to the sub-tree list;
    // false (nothing appended) when the object refuses to write itself.
    // collectReferences first makes the new tree a self-contained snapshot
    // (the installed ArchiveForms; false without them).
    bool appendObjectToSubList(const char* name, CmObject* object, bool collectReferences);
    // A new list owns its objects exactly when owned is true; false for a
    // null object and when the existing list's ownership differs.
    bool appendListObject(const char* name, CmObject* object, bool owned);

    // Next-element reads: below the count they return the element at the
    // cursor and advance it; at or past the end they fail and set the cursor
    // back to 0, so the read after that starts with the first element again.
    bool getNextIntListValue(const char* name, int64_t* out);
    bool getNextIntListValue(const char* name, int32_t* out);
    bool getNextIntListValue(const char* name, int16_t* out);
    bool getNextFloatListValue(const char* name, double* out);
    bool getNextStringListValue(const char* name, FTypes::String& out);
    // With a reference taken, which the caller releases; null at the end.
    FAttributes* getNextSubAttributes(const char* name);
    // The object reads itself from the next sub-tree; its result, or false at
    // the end.
    bool restoreNextSubObject(const char* name, CmObject* object);
    // The next object (placeholders answered with their objects), with a
    // reference taken; null for a null element, one not of className, or at
    // the end.
    CmObject* getNextListObject(const char* name, const char* className = nullptr);
    // Cursor 0 when name holds a list; false otherwise.
    bool resetListCursor(const char* name);
    // The list's element count; 0 without a list.
    int32_t getListCount(const char* name) const;
    // Every list's cursor to 0, through sub-trees and sub-tree lists.
    void resetAllCursors();

    // ----- additional attributes ----------------------------------------------
    // Copies a name-keyed list's values into a new sub-tree under name (null:
    // "Additional Attributes"): integers, doubles, texts (pointing into the
    // list) and objects (plain pointers). Values flagged not carried (0x40)
    // and pointers are left out; no sub-tree when nothing is carried. True.
    template<class Container>
    bool storeAdditionalAttributes(const FAttributeList<FStringIDAttribute, const char*, Container>& source,
                                   const char* name = nullptr)
    {
        return storeAdditional(source.getContainer(), false, name);
    }
    // The same from an id-keyed list: each id becomes a name of its four
    // bytes, lowest first.
    bool storeAdditionalIdAttributes(const FIDAttributeList& source, const char* name = nullptr)
    {
        return storeAdditional(source.getContainer(), true, name);
    }
    // Fills the list from the sub-tree under name (null: "Additional
    // Attributes"): texts copied, objects with a reference of the list's own.
    // onlyMissing keeps names the list already holds. False without sub-tree.
    bool restoreAdditionalAttributes(FNameAttributeList& target, const char* name, bool onlyMissing);
    // The same into an id-keyed list: a name's first four bytes give the id,
    // the first as the lowest byte, missing ones as 0.
    bool restoreAdditionalIdAttributes(FIDAttributeList& target, const char* name, bool onlyMissing);

    // ----- path lookups -------------------------------------------------------
    // A sub-tree found by a path of member names separated by "|": each
    // level compares the remaining path with every member name, so "a|b"
    // finds b inside a, and a deeper sub-tree named by the whole remaining
    // path is found as well. The trees of sub-tree lists are searched too
    // (their cursors end at 0); a tree already being searched is not entered
    // again. No reference taken; null when nothing matches.
    FAttributes* findSubAttributesByPath(const char* path);
    // A value found the same way: out is cleared and set to an integer (1),
    // double (2) or text (4, pointing into the tree); other kinds leave it
    // empty. False when nothing matches.
    bool getValueByPath(const char* path, FTaggedValue* out);

private:
    // The IAttributes face: one reference count with the tree.
    class Face : public IAttributes
    {
    public:
        explicit Face(FAttributes* owner) : owner(owner) {}
        int32_t queryInterface(const FUID& iid, void** object) override { return owner->queryInterface(iid, object); }
        int32_t addRef() override { return owner->incrementRefCount(); }
        int32_t release() override { return owner->decrementRefCount(); }

        int32_t set(const char* name, FTaggedValue* value) override;
        int32_t queue(const char* name, FTaggedValue* value) override;
        int32_t setBinaryData(const char* name, void* data, uint32_t size, bool copy) override;
        int32_t get(const char* name, FTaggedValue* out) override;
        int32_t unqueue(const char* name, FTaggedValue* out) override;
        int32_t getQueueItemCount(const char* name) override;
        int32_t resetQueue(const char* name) override;
        int32_t resetAllQueues() override;
        int32_t copyBinaryData(const char* name, void* data, uint32_t size) override;
        uint32_t getBinaryDataSize(const char* name) override;

    private:
        FAttributes* owner;
    };

    struct PathVisit;

    // The object stored under name (an interface value's CmObject), no
    // placeholder resolution; null when missing.
    CmObject* objectAt(const char* name) const { return list.getObject(name); }
    // The object under name when it is a kind of className, else null.
    CmObject* objectOfKind(const char* name, const char* className) const;
    // The list of that class under name, created (and stored, replacing
    // whatever was there) when missing.
    template<class List, class... Arguments>
    List* obtainList(const char* name, const char* className, Arguments... arguments);

    bool storeAdditional(const CmContainer* source, bool idKeyed, const char* name);
    FAttributes* findByPath(const char* path, const PathVisit* outer);
    bool valueByPath(const char* path, FTaggedValue* out, const PathVisit* outer);
    void resetCursors(const PathVisit* outer);

    FTreeAttributeList list;
    Face face{this};
};
