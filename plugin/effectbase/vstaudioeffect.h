#pragma once
// VSTAudioEffect: a generic effect on the plug-in interface. Its programs,
// parameters and texts come from a static description record; it keeps one
// parameter set (a name and a value per parameter) for each program, offers
// its parameters as value proxies found by parameter name (it is the
// controller that hands them out), and loads VST 2 bank files.
//
// A derived effect fills the program sets in buildParameterSets (with
// addParameterSet) and may store its state by overriding writeProgram,
// writeBank, readProgram and readBank, which getStateChunk and
// setStateChunk call. The first initialisation builds the sets and selects
// program 0; until then the effect has no program sets and every parameter
// reads 0.
//
// The proxies live in the effect's value container and point back to the
// effect without a reference; they go with the effect.
//
// Parameter, program and file operations run on the main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/values/interfaces/icontroller.h"
#include "plugin/adaptor/cplugin.h"

class FMemoryStream;
class FPath;
class FStream;
class VSTParameterProxy;

// One parameter of a description's table. The texts are terminated within
// their fields unless they fill them.
struct VSTParameterDescription
{
    int32_t reserved;  // not read by the effect
    char name[30];
    char label[14];
};

// What an effect kind is; one static record per kind, not owned by the
// effects that use it.
struct VSTEffectDescription
{
    static constexpr int32_t kTextSize = 50;

    int32_t programs;
    int32_t parameters;
    char productName[kTextSize];
    char vendorText[kTextSize];
    char productText[kTextSize];
    // Bits 16 and up the major version, the low 12 bits the minor one.
    uint32_t version;
    // One entry per parameter, or null: names "Parameter 1", ... and no
    // labels.
    const VSTParameterDescription* parameterTable;
};

class VSTAudioEffect : public CPlugIn, public CmObject, public IController
{
    CM_DECLARE_CLASS_COMMON(VSTAudioEffect, CmObject)
public:
    // Program names are kept to this many characters; name buffers hold one
    // byte more.
    static constexpr int32_t kProgramNameLength = 24;
    // The buffer a parameter name is compared in.
    static constexpr int32_t kNameBufferSize = 100;

    // The description's program and parameter counts become the plug-in's.
    VSTAudioEffect(ComponentInstance instance, const VSTEffectDescription& description);
    ~VSTAudioEffect() override;

    // An effect belongs to its component instance and is not copied: null.
    CmObject* clone() const override { return nullptr; }

    // ----- the plug-in interface ------------------------------------------------
    // The first call sets the effect up (setUp).
    void onInitialize() override;
    // The current program's value; 0.0 outside the parameters or without
    // program sets.
    float getParameter(int32_t index) override;
    // Stores the value in the current program's set, tells parameterChanged
    // and hands the value to the proxy of that parameter, when there is one.
    // Nothing outside the parameters or without program sets.
    void setParameter(int32_t index, float value) override;
    // The table's name or "Parameter <index + 1>"; nothing outside the
    // parameters. text holds 31 bytes.
    void getParameterName(int32_t index, char* text) override;
    // The table's label; nothing without a table or outside the parameters.
    // text holds 15 bytes.
    void getParameterLabel(int32_t index, char* text) override;
    // valueToText of getParameter with a size of 8; text holds 9 bytes.
    void getParameterDisplay(int32_t index, char* text) override;
    // Within the program sets: the index becomes current and every
    // parameter gets that program's value through setParameter.
    void setProgram(int32_t index) override;
    int32_t getProgram() override { return currentProgram; }
    // A new chunk stream filled by writeProgram (current program) or
    // writeBank; data points into it until the next call or the effect's
    // end. Its size.
    int32_t getStateChunk(void** data, bool isPreset) override;
    // readProgram or readBank over the data, then setProgram with the
    // current program. 1.
    int32_t setStateChunk(const void* data, int32_t size, bool isPreset) override;
    // The description's product name (text holds 51 bytes). True.
    bool getProductName(char* text) override;
    // minor x 100 + major x 1000.
    int32_t getVersion() override;

    // ----- IController ----------------------------------------------------------
    // The proxy of the parameter of that name: the one made before, else a
    // new one (createProxy) kept under the name; null when no parameter has
    // the name.
    UValue* getValue(const char* name) override;
    // Reached through either base.
    int32_t handleMessage(FMessage* message) override { return CmObject::handleMessage(message); }

    // ----- own operations ---------------------------------------------------------
    // The description's texts (text holds 51 bytes). True.
    bool getVendorText(char* text) const;
    bool getProductText(char* text) const;
    // The current program set's name. text holds kProgramNameLength + 1
    // bytes.
    void setProgramName(const char* name);
    void getProgramName(char* text);
    // Set index's name (the category is not used); false outside the sets.
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text);
    int32_t getProgramSetCount() const { return static_cast<int32_t>(programSets.size()); }
    UValueContainer& getProxies() { return proxies; }

    // Reads a VST 2 bank file (big-endian) through the program-wide file
    // system. The whole file is read and checked first: every header, the
    // plug-in's id and version and the program count; a chunk or program
    // larger than the bytes left fails before anything is allocated for it.
    // Only a file that passes changes the effect: with program chunks
    // (kCPlugInFlag_ProgramChunks) its chunk goes to setStateChunk;
    // otherwise each program that has a set takes the values the file holds
    // for it (at most numParams, extra values skipped, missing ones left as
    // they are; programs are found through their own byte sizes) and the
    // current program is selected again. False, nothing changed,
    // for a file that fails.
    bool loadBank(FPath& path);

protected:
    // Builds the program sets (buildParameterSets), then selects program 0.
    virtual void setUp();
    // Chunk contents; each answers the number of bytes handled. Base:
    // nothing, 0.
    virtual int32_t writeBank(FStream& stream);
    virtual int32_t writeProgram(FStream& stream, int32_t program);
    virtual int32_t readBank(FStream& stream);
    virtual int32_t readProgram(FStream& stream, int32_t program);
    // Base: no sets.
    virtual void buildParameterSets();
    // A value stored in a program's set. Base: nothing.
    virtual void parameterChanged(int32_t program, int32_t index, float value);
    // The proxy handed out for a parameter.
    virtual VSTParameterProxy* createProxy(int32_t index);

    // Appends a program set with numParams values of 0.0; its index.
    int32_t addParameterSet(const char* name);
    // A value of a set, for buildParameterSets; nothing outside the sets.
    void setSetValue(int32_t program, int32_t index, float value);

    const VSTEffectDescription& getDescription() const { return *description; }

private:
    struct ProgramSet
    {
        std::string name;
        std::vector<float> values;  // numParams of them
    };

    ProgramSet* currentSet();
    bool readBankFile(FStream& stream);

    UValueContainer proxies;
    const VSTEffectDescription* description;  // not owned
    std::vector<ProgramSet> programSets;
    CmRef<FMemoryStream> chunkStream;
    bool needsSetup = true;
};
