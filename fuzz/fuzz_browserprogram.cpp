// fuzz-links: orv_instrument
// Program (.fxp) and bank (.fxb) files as the browser lists them without
// loading them: the head checks, the bank scan and the program chunk scan,
// and a bare patch chunk scanned from memory.

#include <cstdint>
#include <string>

#include "base/containers/arrays/cmarray.h"
#include "browser/contentnodes/vstfilenode.h"
#include "fuzz/fuzzinput.h"
#include "io/paths/fnpath.h"
#include "plugin/streams/vstmemorystream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 3);
    CmArray children;
    children.setOwnership(CmContainer::kOwned);
    if (input.choice == 2)
    {
        VstMemoryStream stream;
        stream.setSwapBytes(1);
        if (input.size > 0)
            stream.write(input.data, int64_t(input.size));
        stream.rewind();
        VstProgramNode parent;
        VstPatchNode::scanProgramChunk(stream, &parent, &children);
        stream.rewind();
        CmObject* made = VstPatchNode::scanProgramChunk(stream, &parent, nullptr);
        if (made)
            made->decrementRefCount();
        return 0;
    }
    const std::string path = fuzzinput::scratchFolder() + (input.choice == 0 ? "/listed.fxp" : "/listed.fxb");
    if (!fuzzinput::writeFile(path, input.data, input.size))
        return 0;
    FNPath* file = new FNPath(FNPath::FNPathFromNative(path.c_str(), FPath::kFile));
    VstFileNode* node = input.choice == 0 ? static_cast<VstFileNode*>(new VstProgramNode(nullptr, file))
                                          : new VstBankNode(nullptr, file);
    node->createChildren(children);
    // The listed programs list their own children from the same file.
    for (int32_t k = 0; k < children.getCount(); ++k)
    {
        CmArray grandChildren;
        grandChildren.setOwnership(CmContainer::kOwned);
        static_cast<BrowserNode*>(children.at(k))->createChildren(grandChildren);
    }
    children.removeAll();
    node->decrementRefCount();
    return 0;
}
