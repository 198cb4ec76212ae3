/*
 * Carries presets between files and a PresetTable. Reading loads a file whole into memory and
 * parses it from there; factory reading and the folder import both build on that same path and
 * differ in the flags they set around it. Writing turns the table into one text and hands it to
 * the safe save.
 */
#include "product/presets/presetfiles.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "base/streams/fstream.h"
#include "engine/presets/presetattributes.h"
#include "io/alerts/falerthook.h"
#include "io/filesystem/fsafesave.h"
#include "io/paths/fnpath.h"
#include "plugin/streams/ivstfilesystem.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstpath.h"
#include "plugin/system/fileservices.h"
#include "plugin/system/folderiterator.h"
#include "product/presets/presetparser.h"
#include "product/presets/presettable.h"
#include "product/presets/presetwriter.h"

const char kImportPresetsQuestion[] = "Additional preset files found, do you want to import presets?\n\n"
                                      "(Please note that the files will be deleted after import!)";

namespace
{

// True for a file name whose part from the last '.' on is ".xml", any case.
bool hasXmlExtension(const char* name)
{
    // Only the last dot counts: "a.b.XML" passes, "a.xml.bak" does not, and a name without a dot
    // fails.
    const char* dot = std::strrchr(name, '.');
    return dot && strcasecmp(dot, ".xml") == 0;
}

}  // namespace

bool readFileToMemory(const VstPath& path, std::vector<char>& buffer)
{
    buffer.clear();
    if (path.isEmpty() || !getActiveFileSystem()->exists(path))
        return false;
    VstFileStream stream(&path);
    if (!stream.open(VstFileStream::kRead))
        return false;
    const int64_t size = stream.getSize();
    bool read = false;
    // Checked before the buffer grows, so a wrong size cannot ask for a huge allocation. The limit
    // of 67108864 bytes also keeps the length within the int32_t that readPresetFile passes to the
    // parser.
    if (size > 0 && size <= kMaxPresetFileSize)
    {
        buffer.resize(size_t(size));
        read = stream.read(buffer.data(), size) == size;
    }
    stream.close();
    // Swapping with an empty vector also gives up the storage, which clear would keep.
    if (!read)
        std::vector<char>().swap(buffer);
    return read;
}

bool readPresetFile(PresetTable& table, const VstPath& path)
{
    std::vector<char> text;
    if (!readFileToMemory(path, text))
        return false;
    // Each entry the parser adds sets the modified flag, so the earlier value is put back whether
    // or not the parse succeeded. Changes still waiting to be written stay marked.
    const bool wasModified = table.isModified();
    PresetParser parser(table, text.data(), int32_t(text.size()));
    const bool parsed = parser.parse();
    table.setModified(wasModified);
    return parsed;
}

bool readFactoryPresetFile(PresetTable& table, const VstPath& path)
{
    // The flag belongs to the table, and addPreset looks at it for each new entry. It has to be
    // cleared after a failed read too, or presets the user adds later would become factory
    // entries.
    table.setReadingFactory(true);
    const bool read = readPresetFile(table, path);
    table.setReadingFactory(false);
    return read;
}

bool importPresetFolder(PresetTable& table, const VstPath& folder, const char* mainFileName)
{
    bool mainRead = false;
    bool asked = false;
    bool agreed = false;
    bool imported = false;
    FolderIterator files(folder, FolderIterator::kFiles);
    VstPath file;
    char name[VstPath::kBufferSize];
    while (files.next(file))
    {
        name[0] = 0;
        file.getFileName(name);
        if (!hasXmlExtension(name))
            continue;
        if (mainFileName && strcasecmp(name, mainFileName) == 0)
        {
            mainRead = readPresetFile(table, file);
            continue;
        }
        // Asked at the first additional file only, so a folder holding just the main file raises
        // no question; the answer then holds for the rest of the loop.
        if (!asked)
        {
            asked = true;
            agreed = askUserToConfirm(kImportPresetsQuestion);
        }
        if (!agreed)
            continue;
        // A file read only in part stays, so that nothing of it is lost.
        if (readPresetFile(table, file))
        {
            deleteFile(file);
            imported = true;
        }
    }
    // readPresetFile has restored the flag after each file, so it is set here, after the loop. The
    // imported presets now exist only in the table, their files having been deleted, and must be
    // written out.
    if (imported)
        table.setModified(true);
    return mainRead;
}

bool writePresetFile(const PresetTable& table, const VstPath& path)
{
    // Only an absolute native path is accepted, as the save works on local files and not on URLs.
    const char* native = path.getString();
    if (!native || native[0] != '/' || path.isUrl())
        return false;
    const std::string text = PresetWriter::write(table);
    FNPath target = FNPath::FNPathFromNative(native, FPath::kFile);
    // A short write makes the function answer false, which reports the new file as incomplete.
    return FSafeSave::saveSafely(target, [&text](FStream& stream)
                                 { return stream.write(text.data(), int64_t(text.size())) == int64_t(text.size()); });
}

// For the range 0..100, "250" parses and is clamped to 100. "99999999999" does not fit 32 bits,
// but its first character is a digit without a minus, so it gives 100 as well; "-99999999999" and
// "abc" give 0.
int32_t readIntAttribute(IPresetRestoreCallback* reader, const char* name, int32_t minimum, int32_t maximum)
{
    const char* text = findPresetAttribute(reader, name);
    int32_t value = 0;
    if (!parsePresetInteger(text, &value))
    {
        // The parse fails for no number and for one beyond 32 bits; the
        // latter still names the nearer end.
        if (!text)
            return minimum;
        while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
            ++text;
        const bool negative = *text == '-';
        if (*text == '+' || *text == '-')
            ++text;
        return *text >= '0' && *text <= '9' && !negative ? maximum : minimum;
    }
    return value < minimum ? minimum : (value > maximum ? maximum : value);
}

bool askUserToConfirm(const char* question)
{
    // Only the answer 1 counts as consent, so any other outcome leaves the additional files where
    // they are.
    return FAlertHook::cautionAlert(question, "OK", "Cancel") == 1;
}
