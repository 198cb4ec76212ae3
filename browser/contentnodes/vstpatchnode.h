#pragma once
// VstPatchNode: a program or sub-program shown in the browser, either
// inside a program or bank file (known by the position of its patch chunk
// in the file's chunk stream) or wrapping a program that is already loaded.
// The file kinds (VstFileNode and below) derive from it, so every node of
// the program family can open its file's chunk stream and load its program
// into the import window's sampler on demand.
//
// VstPatchProgramNode is a program of a bank file; it answers the category
// interface, which plain program nodes do not.
//
// Chunk scans read outside files: every count, size and seek is checked
// against what the stream holds, and a scan stops at the first failed read,
// unknown tag or the stream's end, listing only what it read before.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "browser/import/iimportitem.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/icategorynode.h"
#include "browser/nodes/iprogramitem.h"
#include "engine/programs/vstsamplerpatch.h"
#include "plugin/streams/vstfilestream.h"

class VstPath;

class VstPatchNode : public BrowserNode, public IImportItem, public ICategoryNode, public IProgramItem
{
    CM_DECLARE_CLASS(VstPatchNode, BrowserNode)
public:
    // The cached category before it was read.
    static constexpr int16_t kCategoryUnread = -100;
    // Enclosing program-family nodes up to which the icon shows the depth.
    static constexpr int32_t kDeepestFolderIcon = 5;

    VstPatchNode() = default;
    VstPatchNode(BrowserNode* parent, const char* name);
    // Named after program; the node keeps a count of it.
    VstPatchNode(BrowserNode* parent, VstSamplerPatch* program);
    VstPatchNode(const VstPatchNode& other);
    ~VstPatchNode() override = default;

    // ----- FUnknown: the node's interface count; IImportItem and
    // IProgramItem always, ICategoryNode when answersCategory.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return BrowserNode::addRef(); }
    int32_t release() override { return BrowserNode::release(); }

    // ----- BrowserNode
    // The program chunk at the node's position: its samples (last index
    // first), then its sub-programs.
    void createChildren(CmContainer& children) override;
    // "folderIcon1".."folderIcon4" for 1..4 enclosing program-family nodes,
    // else "folderIcon5".
    UBitmap* getIcon() override;
    const char* getTypeName() override { return "Program"; }

    // ----- program family
    // The content root path of the enclosing file; null when there is none
    // (not counted).
    virtual VstPath* getRootPath();
    // The enclosing file's stream, opened big-endian and positioned at its
    // chunk; null when there is none. The caller closes it.
    virtual CmRef<VstFileStream> openChunkStream();

    // ----- ICategoryNode: cached, else the held program's, else the file's.
    bool getCategory(int16_t& category, int16_t& subCategory) override;
    // Caches the pair, sets it on the held program and writes it into the
    // file (false without a path).
    bool setCategory(int16_t category, int16_t subCategory) override;

    // ----- IImportItem: the program items are loaded into program slots.
    bool importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options) override;

    // The program, read from the file into the import window's sampler on
    // the first call; null without a sampler or when the chunk cannot be
    // read. Not counted for the caller.
    VstSamplerPatch* loadProgram();
    VstSamplerPatch* getProgram() const { return program.get(); }
    int32_t getChunkPosition() const { return chunkPosition; }
    void setChunkPosition(int32_t position) { chunkPosition = position; }

    // Scans the patch chunk at the stream's position. With a container its
    // sample nodes (from the last index down) and sub-program nodes are
    // appended to it and the result is null; without one they are stepped
    // over and, when parent is given, a new node for the program (the
    // caller's count) is the result: a VstPatchProgramNode when parent is a
    // bank, else a VstPatchNode. Null as well for a chunk that is not a
    // program or is damaged.
    static BrowserNode* scanProgramChunk(VstFileStream& stream, BrowserNode* parent, CmContainer* container);
    // Reads the zone chunk at the stream's position up to its name and
    // moves the stream to the chunk's end; false for another tag, an old
    // version or a damaged chunk.
    static bool readSampleChunkName(VstFileStream& stream, FString& name);

protected:
    virtual bool answersCategory() const { return false; }
    // Takes over program (a new one read for the node), replacing one held.
    void keepProgram(CmRef<VstSamplerPatch> loaded) { program = std::move(loaded); }
    // Cached category pair.
    void cacheCategory(int16_t category, int16_t subCategory);
    // Drops the cached pair so that it is read again.
    void forgetCategory() { cachedCategory = kCategoryUnread; }

private:
    // ok turns false at a fault (the callers stop there).
    static BrowserNode* scanChunkAt(VstFileStream& stream, BrowserNode* parent, CmContainer* container, int32_t depth,
                                    bool& ok);

    CmRef<VstSamplerPatch> program;
    int16_t cachedCategory = kCategoryUnread;
    int16_t cachedSubCategory = 0;
    int32_t chunkPosition = 0;
};

class VstPatchProgramNode : public VstPatchNode
{
    CM_DECLARE_CLASS(VstPatchProgramNode, VstPatchNode)
public:
    VstPatchProgramNode() = default;
    VstPatchProgramNode(BrowserNode* parent, const char* name) : VstPatchNode(parent, name) {}
    VstPatchProgramNode(BrowserNode* parent, VstSamplerPatch* program) : VstPatchNode(parent, program) {}
    VstPatchProgramNode(const VstPatchProgramNode& other) = default;
    ~VstPatchProgramNode() override = default;

    UBitmap* getIcon() override;

protected:
    bool answersCategory() const override { return true; }
};
