#pragma once
// VSTPluginInfo: a plug-in product described in data: its four-character
// id, names, skin define, help file, class identifiers, output counts and
// names, tuning centre, default category, MIDI controller reception and web
// links. It is read from "vstpluginfo.xml" in a skin (a folder or a packed
// "skin.kbw") and can be written back to an XML file.
//
// File form: an XML attribute archive whose root element is "VSTPluginInfo"
// and whose values are the attribute form (writeToAttributes lists the
// keys). Reading leaves a value as it was when its key is missing, except
// the texts and lists, which become empty. "uniqueID" needs at least four
// characters and "CLSID"/"CLSID_Editor" exactly the 38 of the braced form,
// else the value stays.
//
// Both classes are created by name from archives: "VSTPluginInfo" and
// "VSTPluginInfo::WebLink".

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"
#include "base/object/fuid.h"
#include "base/text/fstring.h"

class FFileSystem;
class FPath;
class FStream;
class VstPath;

class VSTPluginInfo : public CmObject
{
    CM_DECLARE_CLASS(VSTPluginInfo, CmObject)
public:
    // The file's name and its root element.
    static constexpr const char* kFileName = "vstpluginfo.xml";
    static constexpr const char* kRootName = "VSTPluginInfo";

    enum OutputKind : int32_t
    {
        kMonoOutputs = 0,
        kStereoOutputs = 1,
        kSurroundOutputs = 2,
    };

    class WebLink : public CmObject
    {
        CM_DECLARE_CLASS(WebLink, CmObject)
    public:
        // Both texts copied; null gives an empty text.
        WebLink(const char* title = nullptr, const char* url = nullptr);
        WebLink(const WebLink& other) = default;

        // "title" and "url" as texts; true.
        bool writeToAttributes(FAttributes& attributes) override;
        bool readFromAttributes(FAttributes& attributes) override;

        FString title;
        FString url;
    };

    VSTPluginInfo();
    // A deep copy: the lists hold copies of the other's elements.
    VSTPluginInfo(const VSTPluginInfo& other);
    VSTPluginInfo& operator=(const VSTPluginInfo&) = delete;
    ~VSTPluginInfo() override = default;

    // The process-wide instance, made when the library loads.
    static VSTPluginInfo& getInstance();

    // The attribute form of the file; both true.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

    // Reads an XML attribute archive with the root "VSTPluginInfo" from the
    // stream; false, nothing changed, when it cannot be read.
    bool readXmlStream(FStream* stream);
    // Saves the object as an XML attribute archive at the native path (a
    // safe save: on failure the previous file stays); false when the file
    // cannot be written.
    bool writeXmlFile(const VstPath& path);
    // Reads "vstpluginfo.xml" from the root of the file system; when it is
    // not there, from subFolder (when given), else from the first folder at
    // the root that holds one. False when the file cannot be opened or read.
    bool loadFromFileSystem(FFileSystem& fileSystem, const char* subFolder);
    // loadFromFileSystem on the skin at skinPath, a skin folder or a packed
    // skin file, opened read-only; false when it is neither.
    bool loadFromSkin(FPath& skinPath, const char* subFolder);

    // out: the name at index of the kind's list, or empty for another kind
    // or an index beyond the list; true when out is not empty.
    bool getOutputName(int32_t kind, int32_t index, FString& out) const;
    // The first link whose title equals title (default case mode), or null;
    // no reference taken.
    WebLink* findLink(const char* title) const;
    void addLink(const char* title, const char* url);

    int32_t uniqueId = 0;  // first character in the most significant byte
    FString effectName;
    FString effectAppName;
    FString skinDefine;
    FString helpFileName;
    int32_t numMonoOutputs = -1;  // -1: not given
    int32_t numStereoOutputs = -1;
    int32_t num51Outputs = -1;
    double masterTuneCenterHz = 440.0;
    int32_t defaultCategory = -1;
    int32_t receiveMidiCC = 1;
    FUID classId;
    FUID editorClassId;
    FString menuTitle;
    uint32_t reserved = 0;         // kept and copied, read by nothing
    CmLinkedList links;            // WebLink, owned
    CmLinkedList monoOutputNames;  // CmString, owned
    CmLinkedList stereoOutputNames;
    CmLinkedList surroundOutputNames;
};
