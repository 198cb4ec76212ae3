/*
 * Lets a caller that knows only the interfaces read a parameter file and receive its content. load
 * works out the file name and fills a fresh VSTParamStructure; build then runs that structure's
 * walk, with a small adapter turning each step into a call on the caller's builder. build delivers
 * nothing until a load has succeeded. The object is created through the factory registered under
 * the interface's identifier.
 */
#include "product/paramstructure/hostparamstructure.h"

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "io/paths/fnpath.h"
#include "product/paramstructure/vstparamstructure.h"
#include "product/paramstructure/vstvaluetype.h"

CM_DEFINE_CLASS(HostParamStructure, CmObject)

constinit const FUID Vst::IParamStructure::iid(0xA0168CA7, 0x5FC74440, 0xB6608C40, 0xED6BF115);
// Like the identifier above, constant-initialised, so it holds its value before any static
// constructor runs, whatever the order of the source files.
constinit const FUID Vst::IHostParamBuilder::iid(0x3C1E9A52, 0x7D0B4F6E, 0x8A25C3D1, 0x46F7B90E);

namespace
{

// Passes the walk on to the caller's builder through the nodes' and value
// types' interfaces; warnings are dropped.
class Builder : public IVSTParamBuilder
{
public:
    // The caller's builder is only borrowed; the adapter lives on the stack of build and is gone
    // when the walk ends.
    explicit Builder(Vst::IHostParamBuilder* caller) : caller(caller) {}

    void addParam(VSTXmlNodes::Param* param, int32_t id, VSTXmlNodes::ValueType* valueType, void* context) override
    {
        // valueType is null when the parameter names a type the file does not define.
        VSTValueType* type = VSTValueType::fromValueTypeNode(valueType);
        caller->addParam(param, id, type, context);
    }
    void* beginGroup(VSTXmlNodes::Group* group, VSTXmlNodes::Template* groupTemplate, void* context) override
    {
        // Whatever the caller returns becomes the context of the group's parameters and subgroups.
        // groupTemplate is null for a group without a matching template.
        return caller->beginGroup(group, groupTemplate, context);
    }

private:
    Vst::IHostParamBuilder* caller;
};

void registerParamStructure()
{
    FHostClasses::addClass(Vst::IParamStructure::iid, &HostParamStructure::create);
}

// The only route by which registerParamStructure gets called.
FHostClassRegistrar paramStructureRegistrar(&registerParamStructure);

}  // namespace

HostParamStructure::HostParamStructure() = default;

HostParamStructure::HostParamStructure(const HostParamStructure& other)
    : CmObject(other), Vst::IParamStructure(), structure(other.structure)
{
}

HostParamStructure::~HostParamStructure() = default;

FUnknown* HostParamStructure::create()
{
    // The caller's one reference, through the interface.
    return static_cast<Vst::IParamStructure*>(new HostParamStructure);
}

int32_t HostParamStructure::load(FUnknown* path, bool isBundle)
{
    void* self = nullptr;
    if (!path || path->queryInterface(FUID(), &self) != kResultOk || !self)
        return kInvalidArgument;
    CmObject* object = static_cast<CmObject*>(self);
    // The casts to FNPath below rely on this test; other kinds of object are turned away before
    // the current structure is replaced.
    if (!object->isKindOf("FNPath"))
        return kInvalidArgument;

    structure = CmRef<VSTParamStructure>::adopt(new VSTParamStructure);
    FNPath file(*static_cast<FNPath*>(object));
    if (isBundle)
    {
        // The name is taken before descending, because afterwards the path no longer ends at the
        // bundle. A bundle "Synth" leads to Contents/Resources/Synth.
        const FTypes::String bundleName(file.getName());
        file.descend("Contents", FPath::kFolder);
        file.descend("Resources", FPath::kFolder);
        file.descend(bundleName.text() ? bundleName.text() : "", FPath::kFile);
    }
    file.setFileType(VSTParamStructure::getFileType());
    file.appendExtension(true);
    // The old structure is already gone here, so after a failed read build returns kResultFalse
    // instead of walking earlier content.
    return structure->loadFile(file) ? kResultOk : kResultFalse;
}

int32_t HostParamStructure::build(Vst::IHostParamBuilder* caller, void* context)
{
    if (!structure || !structure->getRoot() || !caller)
        return kResultFalse;
    Builder adapter(caller);
    structure->build(&adapter, context);
    return kResultOk;
}

int32_t HostParamStructure::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == Vst::IParamStructure::iid)
    {
        // The caller receives a reference of its own and has to release it. The cast matters: the
        // interface is the second base class, so its address differs from that of the object.
        addRef();
        *object = static_cast<Vst::IParamStructure*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}
