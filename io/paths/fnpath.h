#pragma once
// FNPath: the path of the platform's file system, the path class the whole
// system uses for files. It keeps FPath's portable form (folder text and
// name in the program's 8-bit text encoding) and converts to and from native
// paths: UTF-8 texts of at most 1023 bytes, made only at the platform
// boundary. It adds the program's standard folders, numbered unique names,
// extensions taken from the file type and file-type detection.
//
// Native paths compare without regard to case (ASCII letters fold): equal
// paths are equal in folder text and name ignoring case, and hash alike.
//
// Texts that cannot cross the boundary: a native text that is UTF-8 but has
// no form in the program encoding is refused (fromNative answers false and
// the path stays as it was), so a path never holds a name that toNative
// would turn into another file's name. A text that is not UTF-8 at all is
// taken as already being in the program encoding.

#include <cstdint>

#include "io/paths/fpath.h"
#include "platform/files/cfurl.h"
#include "platform/files/fsref.h"

class FStream;

class FNPath : public FPath
{
    CM_DECLARE_CLASS(FNPath, FPath)
public:
    // Bytes of a native path with its terminator.
    static constexpr int32_t kNativeSize = 1024;

    // Folder kinds of setFolderLocation: the folders the platform fills at
    // start-up.
    enum FolderKind : int32_t
    {
        kPreferencesFolder = 1,
        kTemporaryFolder = 2,
        kBundleContentsFolder = 3,
        kFourthFolder = 4,  // left empty by the platform: resolves to "/"
    };

    // An empty file path.
    FNPath() = default;
    // Empty name and folder, the given type.
    explicit FNPath(int16_t type);
    // An item in parent: the folder text is parent's folder text followed by
    // parent's name and '/' (only the folder text when parent's name is
    // empty, as for the root).
    FNPath(const char* name, const FNPath& parent, int16_t type);
    // Copies name, type, attributes, reserved, file type and folder.
    FNPath(const FNPath& other);
    ~FNPath() override = default;
    FNPath& operator=(const FNPath& other)
    {
        assign(other);
        return *this;
    }

    static FNPath FNPathWithType(int16_t type) { return FNPath(type); }
    static FNPath FNPathInFolder(const char* name, const FNPath& parent, int16_t type)
    {
        return FNPath(name, parent, type);
    }
    // The type, then fromNative (nativePath).
    static FNPath FNPathFromNative(const char* nativePath, int16_t type);
    // The name and type, then setFolderLocation (folderKind, subPath, create).
    static FNPath FNPathFromFolder(const char* name, int32_t folderKind, int16_t type, const char* subPath,
                                   bool create);

    // Copies name, type, file type and folder; attributes and reserved stay.
    FNPath& assign(const FPath& other);

    // ----- CmObject ---------------------------------------------------------
    // Another FNPath with folder text and name equal ignoring case.
    bool isEqual(const CmObject& other) const override;
    // -1 when other is not an FNPath; else the case-insensitive order of the
    // folder texts, then of the names.
    int32_t compare(const CmObject& other) const override;
    // FPath's hash over the ASCII-lower-cased texts.
    uint32_t hash(uint32_t size) const override;

    // ----- FPath operations ---------------------------------------------------
    // Numbers the name until nothing of it exists: "Song.fxp" becomes
    // "Song-01.fxp", "Song-07.fxp" continues at "Song-08.fxp". Always true.
    bool makeUnique() override;
    // Gives the name the file type's extension (see the source).
    void appendExtension(bool replace) override;
    // From the extension, the content (readContent) or the extension alone.
    void detectFileType(bool readContent) override;
    // The native file system's rule (FNFileSystem::isAbsolutePath).
    bool isAbsolute() const override;
    bool getFullPath(FTypes::String& out) const override;
    // The type, then fromNative (text); true.
    bool setFromString(const char* text, int16_t type) override;
    bool isCaseSensitive() const override;
    // The native file system's rule (FNFileSystem::isRootText).
    bool isRootText(const char* text) const override;

    // ----- native path operations (overridable, in this order) ---------------
    // Makes the name (FFileSystem::makeLegalName) and the folder text
    // (FNFileSystem::makeLegalFolderText) legal; true.
    virtual bool makeLegal(char replacement);
    // 0 while reserved is -1, else reserved.
    virtual int32_t getReserved() const;
    // The folder iterator keeps the low 32 bits of an entry's size here.
    void setReserved(int32_t value) { reserved = value; }
    // out = the full text in UTF-8; the empty text when it does not fit in
    // kNativeSize bytes with its terminator, the unconverted text when the
    // program-encoding text is malformed.
    virtual void toNative(char out[kNativeSize]) const;
    // Splits a native path into folder text and name (a trailing '/' is
    // dropped; "/" is the root). False for null and for a UTF-8 text with no
    // form in the program encoding, the path unchanged. The type is kept.
    virtual bool fromNative(const char* nativePath);

    // ----- platform bridges -----------------------------------------------------
    // A reference to the existing item; false when there is none.
    bool getFSRef(FSRef* out) const;
    bool setFromFSRef(const FSRef* ref);
    bool getFSSpec(FSSpec* out) const;
    // The named item's path; for an item that does not exist, its folder's
    // path with the name descended into as a file. False when neither
    // resolves (or the name has no form in the program encoding).
    bool setFromFSSpec(const FSSpec* spec);
    // The URL's path, decoded, through fromNative; false without a path.
    bool setFromCFURL(CFURLRef url);
    // A new file URL for the existing item (the caller releases it), or null.
    CFURLRef copyCFURL() const;

    // ----- folders and comparisons ------------------------------------------------
    // Puts the path into a standard folder (FolderKind; any other kind keeps
    // the folder text), optionally below subPath (portable text), and makes
    // the folders present when create is set. False before the platform has
    // started, for a preferences, temporary or bundle folder the platform
    // did not find, or when a folder is not present afterwards; the name,
    // type and file type are never touched.
    bool setFolderLocation(int32_t folderKind, const char* subPath, bool create);
    // Remembered folders and files: the full text under key in the defaults
    // group "Default Paths" (made when missing). Nothing for a null or empty
    // key.
    void storeDefaultPath(const char* key);
    // The folder and name stored under key; the file-type record becomes
    // empty and the type stays. False, nothing changed, when nothing is
    // stored under key.
    bool loadDefaultPath(const char* key);
    bool equalsIgnoringCase(const FPath& other) const;
    // The file-type record as it stands, without detecting it.
    const FFileType& getFileTypeRecord() const { return fileType; }
    bool differsIgnoringCase(const FNPath& other) const { return !equalsIgnoringCase(other); }

    // Splits a full text that is already in the program encoding, as
    // fromNative does after converting; the type is kept.
    void setFromPortableText(const char* text);
    // out = nativePath in the program encoding. False (out unchanged) for
    // null and for UTF-8 with no form in the program encoding; a text that
    // is not UTF-8 is copied as it is.
    static bool nativeToPortable(const char* nativePath, FTypes::String& out);

    // ----- stored forms ----------------------------------------------------------
    // Archive form: name, file type (its archive form), int32 version 2,
    // int16 path type, folder text. Versions 1 (folder text with '\') and 0
    // (the legacy volume form) are read too. Reading always yields a path and
    // reports true; a missing name or an unknown version leaves the folder
    // text empty. Writing reports whether everything went out.
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;
    // Attribute form: "Name", "Path" (folder text, when not empty), "Type"
    // (when not 0), "FileType" (a sub-tree, for a non-folder with a valid
    // record) and "PathType" 2 ('/'-separated; 1 or absent: '\'). Nothing is
    // read without "Name". Both report true.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

    // ----- relative paths (fnpathrelative.cpp) --------------------------------------
    // A relative path's folder text holds leading "../" steps and folder
    // components, each closed by '/'; the base itself is the name "." with
    // an empty folder text. Folder texts and names compare ignoring case.
    //
    // An empty path made relative: makeRelative (base, target).
    static FNPath FNPathRelative(const FNPath& base, const FPath& target);
    // This path becomes target relative to the folder path base ("/x/y" and
    // "/x/z/f.txt" give "../z/" and "f.txt"), or target itself when the two
    // share no folder. False, nothing changed, unless base is a folder and
    // target is absolute.
    bool makeRelative(const FNPath& base, const FPath& target);
    // makeRelative (base, this path); false when this path is not absolute.
    bool makeRelativeTo(const FNPath& base);
    // This relative path resolved against base; false when it is absolute.
    bool makeAbsolute(const FNPath& base);
    // A new path (the caller releases it): relative resolved against base.
    // Empty folder components are skipped; a name ".." steps up once more,
    // "." names the folder reached. Null when relative is absolute.
    static FNPath* resolve(const FPath& relative, const FNPath& base);

private:
    // Appends '/' to a folder text that lacks it when there is a name.
    void closeFolderText();
    // The folder of the legacy volume form read from stream (empty when it
    // gives none).
    void readVolumeFolder(FStream& stream);

    int32_t reserved = -1;
};
