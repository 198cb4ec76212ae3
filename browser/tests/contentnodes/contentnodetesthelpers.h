#pragma once
// What the content node tests share: a sampler with its engine, an import
// window's controller that hands it out, an editor that records what the
// nodes ask of it, and builders of big-endian program, bank and zone
// chunks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmobject.h"
#include "browser/import/iimporteditor.h"
#include "browser/import/importoptions.h"
#include "browser/nodes/iimporthost.h"
#include "browser/nodes/rootnode.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/samples/samplefilebytes.h"

namespace contentnodetest
{

using samplefiletest::Bytes;

class ContentSampler : public samplertest::EngineSampler
{
public:
    ContentSampler() { createEngine(); }
    using VstSampler::getProgramPatch;
};

// The left channel of frames of the sampler's output.
inline std::vector<float> renderLeft(ContentSampler& sampler, int32_t frames)
{
    std::vector<float> left(size_t(frames), 0.0f);
    std::vector<float> right(size_t(frames), 0.0f);
    float* outputs[2] = {left.data(), right.data()};
    sampler.clearAndProcess(outputs, frames);
    return left;
}

// The import window's controller: the sampler to load into.
class ImportHostFace final : public IImportHost
{
public:
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        *object = iid == IImportHost::iid ? this : nullptr;
        return *object ? kResultOk : kNoInterface;
    }
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
    VstSampler* getSampler() override { return sampler; }
    void refreshSampleInfo() override { ++infoRefreshes; }
    bool showPath(FPath*) override { return false; }
    bool insertNode(BrowserNode*, BrowserNode*, bool) override { return false; }
    bool removeNode(BrowserNode*) override { return false; }
    void refreshNode(BrowserNode*) override {}
    bool hasChildEntries(BrowserNode*) override { return false; }

    VstSampler* sampler = nullptr;
    int32_t infoRefreshes = 0;
};

class ImportHostObject final : public CmObject
{
public:
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (iid != IImportHost::iid)
            return CmObject::queryInterface(iid, object);
        *object = static_cast<IImportHost*>(&face);
        return kResultOk;
    }
    ImportHostFace face;
};

// An import browser's root for sampler (null: a plain browser).
class ImportRoot
{
public:
    explicit ImportRoot(VstSampler* sampler)
    {
        host.face.sampler = sampler;
        if (sampler)
            root.setObject("ImportController", &host, 0);
    }
    ImportRoot(const ImportRoot&) = delete;
    ImportRoot& operator=(const ImportRoot&) = delete;

    ImportHostObject host;
    RootNode root{nullptr, "root"};
};

// The editor, registered for sampler while it lives.
class RecordingEditor final : public IImportEditor
{
public:
    explicit RecordingEditor(const IVstSampler* sampler) : sampler(sampler) { setForSampler(sampler, this); }
    ~RecordingEditor() { setForSampler(sampler, nullptr); }
    RecordingEditor(const RecordingEditor&) = delete;
    RecordingEditor& operator=(const RecordingEditor&) = delete;

    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
    void update(int32_t code) override { updates.push_back(code); }
    bool importFiles(VstSamplerPatch* target, const FPath* const*, int32_t count, const ImportOptions&) override
    {
        importTarget = target;
        imported.push_back(count);
        return true;
    }
    void checkMissingSamples(const FPath*, bool) override { ++missingChecks; }
    void locateMissingSample(VstSample*, int32_t) override { ++locates; }
    void searchMissingSample(VstSample*, int32_t) override { ++searches; }
    bool repairProgramFile(const FPath*) override { return false; }
    bool runImportDialog(ImportOptions&) override { return true; }
    bool runMappingDialog(ImportOptions&) override { return true; }
    void showToolTip(const char*) override {}

    const IVstSampler* sampler;
    std::vector<int32_t> updates;
    std::vector<int32_t> imported;
    VstSamplerPatch* importTarget = nullptr;
    int32_t missingChecks = 0;
    int32_t locates = 0;
    int32_t searches = 0;
};

// An editor that does nothing, registered for sampler while it lives; a
// test overrides what it watches.
class QuietEditor : public IImportEditor
{
public:
    explicit QuietEditor(const IVstSampler* sampler) : sampler(sampler) { setForSampler(sampler, this); }
    virtual ~QuietEditor() { setForSampler(sampler, nullptr); }
    QuietEditor(const QuietEditor&) = delete;
    QuietEditor& operator=(const QuietEditor&) = delete;

    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
    void update(int32_t) override {}
    bool importFiles(VstSamplerPatch*, const FPath* const*, int32_t, const ImportOptions&) override { return false; }
    void checkMissingSamples(const FPath*, bool) override {}
    void locateMissingSample(VstSample*, int32_t) override {}
    void searchMissingSample(VstSample*, int32_t) override {}
    bool repairProgramFile(const FPath*) override { return false; }
    bool runImportDialog(ImportOptions&) override { return true; }
    bool runMappingDialog(ImportOptions&) override { return true; }
    void showToolTip(const char*) override {}

    const IVstSampler* sampler;
};

// ----- chunk builders (big-endian) ----------------------------------------------

// A zone chunk of version 4106 on: path and name each ended by a NUL.
inline Bytes sampleChunk(const std::string& name, int32_t version = 4110)
{
    Bytes body;
    body.be32(uint32_t(version)).be32(0).text("/samples/" + name + ".wav").u8(0).text(name).u8(0).zeros(40);
    Bytes chunk;
    chunk.text("VxSm").be32(uint32_t(body.size())).append(body);
    return chunk;
}

// A patch chunk of a version without the blocks behind the children
// (4105..4112): its 2048-byte head, then the zone and child chunks.
inline Bytes programChunk(int32_t version, const std::string& name, const std::vector<Bytes>& zones,
                          const std::vector<Bytes>& children, int32_t zoneCount = -1)
{
    Bytes body;
    body.be32(uint32_t(version)).be32(0);
    body.be32(uint32_t(zoneCount >= 0 ? zoneCount : int32_t(zones.size()))).be32(uint32_t(children.size()));
    body.zeros(12);
    if (version > 4107)
        body.be16(8).be16(16);
    else
        body.be32(0);
    body.zeros((16 + 8 * 8) * 4 + 8);
    // The name field holds 64 bytes; the head ends 2048 bytes from the tag.
    const std::string field = (name + std::string(64, '\0')).substr(0, 64);
    body.text(field);
    body.zeros(body.size() < 2040 ? 2040 - body.size() : 0);
    for (const Bytes& zone : zones)
        body.append(zone);
    for (const Bytes& child : children)
        body.append(child);
    Bytes chunk;
    chunk.text("VxPa").be32(uint32_t(body.size())).append(body);
    return chunk;
}

// An fxp around chunk with the given magic, kind and plug-in id.
inline Bytes fxpFile(const Bytes& chunk, const char* magic = "CcnK", const char* kind = "FPCh",
                     const char* plugin = "QtNi")
{
    Bytes file;
    file.text(magic).be32(0).text(kind).be32(1).text(plugin).be32(1).be32(0).zeros(28);
    return file.be32(uint32_t(chunk.size())).append(chunk);
}

// An fxb whose bank chunk lists programs (after a "VxGl" chunk unless
// withGlobal is off).
inline Bytes fxbFile(const std::vector<Bytes>& programs, bool withGlobal = true, const char* plugin = "QtNi")
{
    Bytes bank;
    bank.text("Vexo").be32(0).be32(4120).be32(0).be32(1016).zeros(36).be32(uint32_t(programs.size()));
    bank.zeros(1024 - bank.size());
    if (withGlobal)
        bank.text("VxGl").be32(32).zeros(32);
    for (const Bytes& program : programs)
        bank.append(program);
    Bytes file;
    file.text("CcnK").be32(0).text("FBCh").be32(1).text(plugin).be32(1).be32(1).zeros(128);
    return file.be32(uint32_t(bank.size())).append(bank);
}

}  // namespace contentnodetest
