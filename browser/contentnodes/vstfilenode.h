#pragma once
// The program-family file nodes: VstFileNode (the base, a file node on
// VstPatchNode that keeps the content root path from a file's global chunk
// and lists a file by loading it whole into the import window's sampler),
// VstBankNode (fxb: the bank's programs), VstProgramNode (fxp: the
// program's samples and sub-programs) and RZ9ScriptNode (drum-machine
// script text programs).
//
// Main (GUI) thread only.

#include <cstdint>

#include "browser/contentnodes/vstpatchnode.h"
#include "browser/nodes/filenodebase.h"
#include "platform/audiounit/audiounittypes.h"
#include "plugin/streams/vstpath.h"

class VstSampler;

class VstFileNode : public FileNodeBase<VstPatchNode>
{
    CM_DECLARE_CLASS(VstFileNode, VstPatchNode)
public:
    // The global-chunk tag that carries the content root path.
    static constexpr uint32_t kRootPathTag = fourCharCode("Vxrp");

    VstFileNode() : FileNodeBase(nullptr, nullptr, nullptr) {}
    // Takes over path; the icon from the icon dictionary.
    VstFileNode(BrowserNode* parent, FPath* path) : FileNodeBase(parent, path) {}
    VstFileNode(BrowserNode* parent, FPath* path, UBitmap* icon) : FileNodeBase(parent, path, icon) {}
    VstFileNode(const VstFileNode& other) = default;
    ~VstFileNode() override = default;

    // Full load: the file is loaded into a new program of the import
    // window's sampler, whose child programs and zones become the children.
    void createChildren(CmContainer& children) override;
    // The content root path; null while it is empty.
    VstPath* getRootPath() override;

    // Fills program from the file at path; nothing here.
    virtual void loadInto(const VstPath& path, VstSamplerPatch* program, VstSampler* sampler);
    // Reads the global chunk at the stream's position: only a "Vxrp" block
    // with a count of 1 or more sets the content root path, which is
    // cleared first.
    void readRootPath(VstFileStream& stream);
    // A node for each child program of program (wrapping it), then one for
    // each of its zones.
    void addProgramChildren(VstSamplerPatch* program, CmContainer& children);

protected:
    // The file's stream at its chunk after a matching fxp (bank false) or
    // fxb (bank true) head of an accepted plug-in; null otherwise.
    CmRef<VstFileStream> openFileChunk(bool bank);
    // The node's name: the file name without its extension (unless the
    // extension holds a space).
    void dropExtensionFromName();

private:
    VstPath rootPath;
};

class VstBankNode : public VstFileNode
{
    CM_DECLARE_CLASS(VstBankNode, VstFileNode)
public:
    VstBankNode() = default;
    VstBankNode(BrowserNode* parent, FPath* path);
    VstBankNode(const VstBankNode& other) = default;
    ~VstBankNode() override = default;

    // The bank's programs, from the programs' chunks after its global
    // chunk.
    void createChildren(CmContainer& children) override;
    UBitmap* getIcon() override;
    const char* getTypeName() override { return "Vexora fxb"; }
    CmRef<VstFileStream> openChunkStream() override { return openFileChunk(true); }
    // Loads the first bank among the items into the options' sampler.
    bool importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options) override;
    void loadInto(const VstPath& path, VstSamplerPatch* program, VstSampler* sampler) override;

    // The bank node made for a registered ".fxb" path.
    static BrowserNode* create(BrowserNode* parent, FPath* path) { return new VstBankNode(parent, path); }

private:
    // The content root path from the global chunk at global (its tag) of
    // that length: the path block after the chunk's fields.
    void readBankRootPath(VstFileStream& stream, int64_t global, int32_t length);
};

class VstProgramNode : public VstFileNode
{
    CM_DECLARE_CLASS(VstProgramNode, VstFileNode)
public:
    VstProgramNode() = default;
    VstProgramNode(BrowserNode* parent, FPath* path);
    VstProgramNode(const VstProgramNode& other) = default;
    ~VstProgramNode() override = default;

    // The program's samples and sub-programs; nothing while expansion is
    // disabled.
    void createChildren(CmContainer& children) override;
    bool hasChildrenAt(int32_t level) override;
    UBitmap* getIcon() override;
    const char* getTypeName() override { return "Vexora fxp"; }
    // The file's text, then "Category: <category> - <subcategory>" when
    // both have names; false when the category cannot be read.
    bool getInfoText(FString& out) override;
    CmRef<VstFileStream> openChunkStream() override { return openFileChunk(false); }
    bool importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options) override;
    void loadInto(const VstPath& path, VstSamplerPatch* program, VstSampler* sampler) override;

    // Program-wide: program files cannot be expanded while it is set (off
    // at start).
    static void setExpansionDisabled(bool disabled);
    static bool isExpansionDisabled();

    static BrowserNode* create(BrowserNode* parent, FPath* path) { return new VstProgramNode(parent, path); }

protected:
    bool answersCategory() const override { return true; }
};

class RZ9ScriptNode : public VstFileNode
{
    CM_DECLARE_CLASS(RZ9ScriptNode, VstFileNode)
public:
    RZ9ScriptNode() = default;
    RZ9ScriptNode(BrowserNode* parent, FPath* path) : VstFileNode(parent, path) {}
    RZ9ScriptNode(const RZ9ScriptNode& other) = default;
    ~RZ9ScriptNode() override = default;

    const char* getTypeName() override { return "RZ9/RZ5 Script"; }
    CmRef<VstFileStream> openChunkStream() override { return CmRef<VstFileStream>(); }
    bool importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options) override;
    void loadInto(const VstPath& path, VstSamplerPatch* program, VstSampler* sampler) override;

    static BrowserNode* create(BrowserNode* parent, FPath* path) { return new RZ9ScriptNode(parent, path); }
};
