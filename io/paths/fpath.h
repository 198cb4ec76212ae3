#pragma once
// FPath: one file or folder, named by a folder text and a last component
// (the name), with a path type, an attribute word and a file-type record.
// Paths are objects, not strings: every file operation takes them.
//
// Text rules:
// - The separator is '/'. A folder text normally starts and ends with '/';
//   the root folder's text is "/".
// - The full text is the folder text followed by the name. A path denoting a
//   folder keeps that folder's own name as its name (type 1); the folder text
//   never includes the name. The root is the path whose full text is "/".
// - An extension is the text after the last '.' of the name.
// - descend, ascend, setFolder and the extension search step through the
//   texts character by character in the user-interface language: in a
//   double-byte language the trail byte of a two-byte character is never
//   taken for '/' or '.'. setFromString and isInside work byte by byte.
//
// Comparisons use the string type's default case mode (case-sensitive while
// the process-wide flag keeps its initial value). The file-type record goes
// stale when the name changes; getFileType detects it again only when it is
// not valid.

#include <cstdint>

#include "base/filetypes/ffiletype.h"
#include "base/object/cmobject.h"
#include "base/text/ftypesstring.h"
#include "io/paths/ipath.h"

class FPath : public CmObject
{
    CM_DECLARE_CLASS(FPath, CmObject)
public:
    enum Type : int16_t
    {
        kFile = 0,
        kFolder = 1,
        kOther = 2,    // kept and reported; nothing here sets it
        kPackage = 3,  // a folder the platform presents as one item
    };
    // Attribute bit 0: the item is invisible. No other bit has a meaning.
    static constexpr uint16_t kInvisible = 0x0001;

    // An empty file path.
    FPath() = default;
    // Name and folder text as given (null = empty); no '/' is added.
    FPath(const char* name, const char* folderText, int16_t type);
    // An item in parent: the folder text is parent's, followed by parent's
    // name and '/' when parent is a folder.
    FPath(const char* name, const FPath& parent, int16_t type);
    // Copies name, file type, attributes, type and folder.
    FPath(const FPath& other);
    ~FPath() override = default;
    FPath& operator=(const FPath& other) { return assign(other); }

    static FPath FPathInFolder(const char* name, const FPath& parent, int16_t type)
    {
        return FPath(name, parent, type);
    }
    // An empty path on which setFromString (text, type) has run.
    static FPath FPathFromString(const char* text, int16_t type);
    static FPath FPathCopy(const FPath& other) { return FPath(other); }

    // Copies name, folder, type, file type and attributes.
    FPath& assign(const FPath& other);

    // ----- non-virtual helpers ----------------------------------------------
    // The file-type record: for a folder with an empty record name the name
    // becomes the translated "Directory"; for anything else an invalid record
    // is detected first (detectFileType (true)).
    FFileType& getFileType();
    // Index in the name of the first character after the last '.', or -1.
    // With onlyMatching and a valid file type the extension must equal its
    // DOS or Unix type (ASCII case folded); otherwise it must hold no space.
    int32_t findExtension(bool onlyMatching) const;
    // Names and folder texts equal in the default case mode.
    bool isSame(const FPath& other) const;

    int16_t getType() const { return type; }
    void setType(int16_t newType) { type = newType; }
    uint16_t getAttributes() const { return attributes; }
    void setAttributes(uint16_t newAttributes) { attributes = newAttributes; }

    // ----- CmObject ---------------------------------------------------------
    // IPath and IPath2: the IPath2 face with a reference taken.
    int32_t queryInterface(const FUID& iid, void** object) override;
    // Another FPath with equal name and folder text (default case mode).
    bool isEqual(const CmObject& other) const override;
    // Over the folder text then the name: h = (h * 64 + c) mod size, c each
    // byte as a signed 8-bit value, unsigned 32-bit arithmetic; 0 for size 0.
    uint32_t hash(uint32_t size) const override;
    // A plain path has no stored form; native paths have one.
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;

    // ----- path operations (overridable, in this order) ---------------------
    virtual void setName(const char* text);
    virtual const char* getName() const;
    // The text after the '.' found by findExtension (true); false, out
    // unchanged, when there is none.
    virtual bool getExtension(FTypes::String& out) const;
    // out = the name, cut before the '.' when findExtension (onlyMatching)
    // finds one after the first character; always true.
    virtual bool getNameWithoutExtension(FTypes::String& out, bool onlyMatching) const;
    // A plain path cannot look at the file system: false, nothing changes.
    virtual bool makeUnique();
    virtual void setFileType(const FFileType& fileType);
    // Nothing for a plain path.
    virtual void appendExtension(bool replace);
    // From the name alone: the DOS and Unix types become the extension,
    // lower-cased, or "???" without one; the rest of the record is kept.
    virtual void detectFileType(bool readContent);
    virtual bool isFile() const;
    virtual bool isFolder() const;
    virtual bool isOtherType() const;
    virtual bool isPackage() const;
    // Attribute bit 0 is clear.
    virtual bool isVisible() const;
    // The current name (if any) moves into the folder text; name and type
    // become the given ones. Attributes and file type are kept.
    virtual void descend(const char* newName, int16_t newType);
    // Steps to the containing folder (the path becomes a folder). False at
    // the root and when the folder text holds no '/' to step to.
    virtual bool ascend();
    virtual bool isRoot() const;
    // The folder text is empty or starts with '/'.
    virtual bool isAbsolute() const;
    // A folder path (type 1) whose full text begins this path's full text.
    // The folder's text has no trailing '/', so a sibling whose name begins
    // with the folder's name counts as inside too.
    virtual bool isInside(const FPath& folderPath) const;
    virtual const char* getFolder() const;
    virtual bool getFolderText(FTypes::String& out) const;
    // A '/' is appended to a non-empty text that does not end with one.
    virtual void setFolder(const char* text);
    virtual bool getFullPath(FTypes::String& out) const;
    // Splits text into folder text and name; always true.
    virtual bool setFromString(const char* text, int16_t newType);
    virtual bool isCaseSensitive() const;
    // The text is exactly "/".
    virtual bool isRootText(const char* text) const;

    // ----- the IPath2 operations, which the interface face forwards to ------
    virtual int32_t facePath(char* out);
    virtual int32_t faceSetPath(const char* text, int32_t newType);
    virtual int32_t faceSetName(const char* text);
    virtual int32_t faceName(char* out);
    virtual int32_t faceFolder(char* out);
    virtual int32_t faceType(int32_t* out);
    virtual int32_t faceDescend(const char* text, int32_t newType);
    virtual int32_t faceAscend();
    virtual int32_t faceFileType(FileTypeRecord* out);
    virtual int32_t faceSetFileType(const FileTypeRecord* in);
    virtual int32_t faceMakeUnique();
    virtual int32_t faceClone(IPath** out);
    virtual int32_t faceAppendExtension(bool replace);
    virtual int32_t faceExtension(char* out);
    virtual int32_t faceNameWithoutExtension(char* out);

    // The IPath2 face of this path (no reference taken).
    IPath2* getInterface() { return &face; }

private:
    // The interface face: shares the path's reference count and forwards
    // every operation to the path's own slots.
    class Face : public IPath2
    {
    public:
        explicit Face(FPath& owner) : owner(owner) {}
        Face(const Face&) = delete;
        Face& operator=(const Face&) = delete;

        int32_t queryInterface(const FUID& iid, void** object) override { return owner.queryInterface(iid, object); }
        int32_t addRef() override { return owner.addRef(); }
        int32_t release() override { return owner.release(); }

        int32_t getPath(char* out) override { return owner.facePath(out); }
        int32_t setPath(const char* text, int32_t type) override { return owner.faceSetPath(text, type); }
        int32_t setName(const char* text) override { return owner.faceSetName(text); }
        int32_t getName(char* out) override { return owner.faceName(out); }
        int32_t getFolder(char* out) override { return owner.faceFolder(out); }
        int32_t getType(int32_t* out) override { return owner.faceType(out); }
        int32_t descend(const char* text, int32_t type) override { return owner.faceDescend(text, type); }
        int32_t ascend() override { return owner.faceAscend(); }
        int32_t getFileType(FileTypeRecord* out) override { return owner.faceFileType(out); }
        int32_t setFileType(const FileTypeRecord* in) override { return owner.faceSetFileType(in); }
        int32_t makeUnique() override { return owner.faceMakeUnique(); }
        int32_t clone(IPath** out) override { return owner.faceClone(out); }
        int32_t appendExtension(bool replace) override { return owner.faceAppendExtension(replace); }
        int32_t getExtension(char* out) override { return owner.faceExtension(out); }
        int32_t getNameWithoutExtension(char* out) override { return owner.faceNameWithoutExtension(out); }

        FPath& owner;
    };

protected:
    // Derived paths reach the texts directly: a native path may leave its
    // folder text without the closing '/' when a folder cannot be made.
    FTypes::String name;
    FFileType fileType;
    uint16_t attributes = 0;
    int16_t type = kFile;
    FTypes::String folder;
    Face face{*this};
};
