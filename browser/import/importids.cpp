// Identifiers and the editor registry of the import interfaces.

#include <map>

#include "browser/import/iimporteditor.h"
#include "browser/import/iimportitem.h"
#include "base/object/objectcount.h"

constinit const FUID IImportItem::iid(0x04568C65, 0x73A34222, 0x978B22CB, 0x83A4B19F);
// The dashed form in the header regrouped into four 32-bit words: 5C93-4F08 becomes 0x5C934F08.
constinit const FUID IImportEditor::iid(0x2B7E6A14, 0x5C934F08, 0x8D1E37A4, 0xC90B6E52);

namespace
{

// One editor per sampler; main thread only.
std::map<const IVstSampler*, IImportEditor*>& importEditorsBySampler()
{
    // Built on first use, so the registry works whatever the order of static initialisation.
    static std::map<const IVstSampler*, IImportEditor*> editors;
    return editors;
}

}  // namespace

IImportEditor* IImportEditor::forSampler(const IVstSampler* sampler)
{
    auto& editors = importEditorsBySampler();
    auto found = editors.find(sampler);
    return sampler && found != editors.end() ? found->second : nullptr;
}

void IImportEditor::setForSampler(const IVstSampler* sampler, IImportEditor* editor)
{
    if (!sampler)
        return;
    // A second editor for the same sampler replaces the first. The map holds a bare pointer, so an
    // editor must unregister before it is destroyed.
    if (editor)
        importEditorsBySampler()[sampler] = editor;
    else
        importEditorsBySampler().erase(sampler);
}

CM_DEFINE_ABSTRACT_CLASS(ImportItemObject, CmObject)

ImportItemObject::ImportItemObject()
{
    incrementObjectCount();
}

// faceCount is not copied: it starts at 1 again, because outstanding face references belong to the
// original.
ImportItemObject::ImportItemObject(const ImportItemObject& other) : CmObject(other), IImportItem()
{
    incrementObjectCount();
}

ImportItemObject::~ImportItemObject()
{
    decrementObjectCount();
}

int32_t ImportItemObject::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == IImportItem::iid)
    {
        addRef();
        *object = static_cast<IImportItem*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

// Two references take the face count 1, 2, 3 but raise the object count once; the releases back to
// 1 drop it once.
int32_t ImportItemObject::addRef()
{
    // The first face reference out keeps the object alive.
    if (++faceCount == 2)
        incrementRefCount();
    return faceCount;
}

int32_t ImportItemObject::release()
{
    // A release with no face reference out changes nothing, so the object's own 1 is never given
    // away.
    if (faceCount <= 1)
        return faceCount;
    // Kept in a local because decrementRefCount may destroy this object, after which faceCount
    // must not be read.
    const int32_t left = --faceCount;
    if (left == 1)
        decrementRefCount();
    return left;
}
