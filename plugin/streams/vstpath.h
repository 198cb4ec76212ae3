#pragma once
// VstPath: the engine's name of a file or folder: one text of at most 1023
// characters holding either a '/'-separated native path or a URL of the form
// scheme://host/rest ("archive://<token>/<path inside>" names an entry of a
// mounted content archive). Folder paths end with '/', file paths do not.
//
// Setting a path with setPath recognises the written forms of other systems
// so that older program, bank and zone data still names its files:
//   1 Windows drive or network paths (C:\a\b.wav, \\server\share\b.wav): the
//     first two characters are dropped and every '\' becomes '/';
//   2 anything that is neither native nor Windows is taken for a classic
//     file-specification record; this system has no such records, so the
//     path becomes '/' followed by the record's name;
//   3 native paths (leading '/') and URLs: stored unchanged.
// setRawString and setString store a text unchanged.
//
// The text lives in one 1024-byte heap buffer, zero-filled before every
// assignment; no buffer means no path (getString answers null). A text that
// would pass 1023 characters is refused: the path keeps what it held.
//
// File questions go to the active plug-in file system (ivstfilesystem.h).
// Destination buffers handed to the copying operations hold kBufferSize
// bytes.

#include <cstdint>

#include "plugin/memory/vstplugobject.h"

class FPath;
class VstFileStream;
struct FSSpec;

class VstPath : public VstPlugObject
{
public:
    static constexpr int32_t kBufferSize = 1024;
    static constexpr int32_t kMaxLength = kBufferSize - 1;
    // Bytes of a classic file-specification record: 16-bit volume, 32-bit
    // parent folder id, a length byte and at most 63 name characters.
    static constexpr int32_t kFileSpecRecordSize = 70;
    enum Form : int32_t
    {
        kWindowsForm = 1,
        kFileSpecForm = 2,
        kNativeForm = 3,
    };

    VstPath() = default;
    // setPath (text); null leaves no buffer.
    explicit VstPath(const char* text);
    // The other's text, unchanged.
    VstPath(const VstPath& other);
    VstPath& operator=(const VstPath& other);
    ~VstPath() override;

    // Stores text unchanged; null frees the buffer.
    virtual void setRawString(const char* text);
    // The text into destination, or "" without a buffer; nothing for null.
    virtual void copyTo(char* destination) const;
    virtual const char* getString() const;
    // Classifies text and stores it converted (see above); null frees the
    // buffer.
    virtual void setPath(const char* text);
    // Both texts exist and are byte-equal.
    virtual bool equalsText(const char* text) const;
    // No buffer, or an empty text.
    virtual bool isEmpty() const;
    // The part after the last '/', "" when there is none; nothing is written
    // without a buffer.
    virtual void getFileName(char* destination) const;
    // Replaces the part after the last '/'; nothing without a buffer or a
    // '/'.
    virtual void setFileName(const char* name);
    virtual void getPath(char* destination) const;
    // As setRawString; true when stored (false for null, a text too long, or
    // when the buffer cannot be had).
    virtual bool setString(const char* text);
    // '/' (unless the text ends with one) and name; nothing without a buffer
    // or for a null name.
    virtual void append(const char* name);
    // /a/b/c/ becomes /a/b/; /a/b/c.wav becomes /a/ (the folder above the one
    // holding the file). Nothing without a buffer or for fewer than 3
    // characters.
    virtual void toParentFolder();
    // prefix, '/' unless prefix ends with one, then the text (when there is
    // one), through setPath. False for a null prefix or a result too long.
    virtual bool prepend(const char* prefix);
    // Appends name and '/', then asks the file system to create that folder;
    // its answer. False without a buffer or for a null name.
    virtual bool appendAndCreateFolder(const char* name);
    virtual bool exists() const;
    // When the path exists, the file name gets a number before its extension
    // (Piano.fxp: Piano1.fxp, Piano2.fxp, ...) until a name is free. False
    // without a buffer, or when no numbered name fits.
    virtual bool makeUnique();
    // Length plus 1, or kBufferSize without a buffer.
    virtual int32_t getBufferSize() const;
    // Seconds since 1904-01-01 from the file system; 0 for an empty path.
    virtual int64_t getModificationDate() const;
    // Neither path is empty and this one's date is later.
    virtual bool isNewerThan(const VstPath& other) const;
    virtual uint32_t getUserData() const { return userData; }
    virtual void setUserData(uint32_t data) { userData = data; }
    // Stored form: the text and its terminator (a path without text first
    // gets an empty one and writes one 0 byte). True when all was written.
    virtual bool writeTo(VstFileStream* stream);
    // Reads a stored form back: at most 1023 characters are taken; the
    // stream is left just behind the stored path (behind the record and the
    // text that follows it for a classic record). False when nothing could
    // be read.
    virtual bool readFrom(VstFileStream* stream);
    // Reads a fixed 1024-byte field and sets the path from it; the stream is
    // left behind the field. False when nothing could be read.
    virtual bool readFromFixed(VstFileStream* stream);
    // The written form of text (Form); an empty or null text counts as
    // native.
    virtual int32_t classify(const char* text) const;
    // The text holds "://".
    virtual bool isUrl() const;
    // The part before "://"; true when not empty ("" and false without
    // "://").
    virtual bool getScheme(char* destination) const;
    // The part between "://" and the next '/'; true when not empty ("" and
    // false without "://" or a '/' after it).
    virtual bool getHost(char* destination) const;
    // With a scheme and a non-empty part after the host: scheme://host/rest
    // with the new host, true. Otherwise the text stays and false.
    virtual bool setHost(const char* host);
    // The part after the '/' that follows the host; true when not empty.
    virtual bool getUrlPath(char* destination) const;

    static char getSeparator() { return '/'; }

    // Both texts exist and are byte-equal.
    bool pathEquals(const VstPath& other) const;
    bool operator==(const VstPath& other) const { return pathEquals(other); }
    bool operator!=(const VstPath& other) const { return !pathEquals(other); }

    // The platform's file-specification record of the path's folder and
    // name; false when the path has no text or the record cannot hold it.
    bool getFileSpec(FSSpec* spec) const;
    // The native path of the item the record names ('/' appended for a
    // folder), through setPath; false when the item cannot be resolved.
    bool setFromFileSpec(const FSSpec* spec);
    // A native path object's native text, any other path object's full
    // text, with setString.
    bool setFromPathObject(const FPath& path);

protected:
    // Stores length bytes of text (no terminator needed); false when the
    // text is too long or the buffer cannot be had (the old text stays).
    bool store(const char* text, size_t length);
    // setPath over a stored form of which available bytes are readable (a
    // classic record is read only within them).
    void setPathFromBytes(const char* bytes, size_t available);
    // Reads up to kBufferSize bytes of a stored form into bytes and sets the
    // path from them; the count read (0 when nothing came).
    int64_t readStoredBytes(VstFileStream* stream, char* bytes);

private:
    char* pathText = nullptr;
    uint32_t userData = 0;
};
