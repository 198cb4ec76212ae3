/*
 * Fills one menu from the parameter description file and hands the same menu to every holder of
 * the informer. On the first request the description is loaded and walked; the walk calls the
 * builder, and the context pointer it passes along is the menu being filled at that depth. The
 * description is then dropped and only the menu stays.
 */
#include "editor/quickcontrols/vsparaminformer.h"

#include <string>

#include "engine/zones/zoneparametertable.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "io/paths/fnpath.h"
#include "platform/files/platformfolders.h"
#include "product/paramstructure/vstxmlnodes.h"

CM_DEFINE_CLASS(VsParamInformer, CmObject)

namespace
{
// Holds no reference of its own: callers of acquire() own the informer, and its destructor clears
// this pointer.
VsParamInformer* sharedParamInformer = nullptr;
}  // namespace

VsParamInformer::~VsParamInformer()
{
    // The constructors are public, so an informer that is not the shared one may die without
    // disturbing the pointer.
    if (sharedParamInformer == this)
        sharedParamInformer = nullptr;
}

VsParamInformer* VsParamInformer::acquire()
{
    if (sharedParamInformer)
        sharedParamInformer->addRef();
    else
        sharedParamInformer = new VsParamInformer;
    return sharedParamInformer;
}

VsParamInformer* VsParamInformer::peek()
{
    return sharedParamInformer;
}

bool VsParamInformer::isQuickControlTarget(int32_t id)
{
    // The gaps matter: 403 and 412 lie between the ranges and are refused.
    return (id >= 0 && id < int32_t(zoneparam::kCount)) || (id >= 355 && id <= 402) || (id >= 404 && id <= 411) ||
           (id >= 413 && id <= 416);
}

UMenu* VsParamInformer::getParameterMenu()
{
    if (menu)
        return menu.get();
    menu = CmRef<UMenu>::adopt(new UMenu);
    if (!description)
    {
        description = CmRef<VSTParamStructure>::adopt(new VSTParamStructure);
        const std::string contents = PlatformFolders::getFolder(PlatformFolders::kBundleContents);
        if (!contents.empty())
        {
            const std::string file = contents + "/Resources/" + kFileName;
            FNPath path = FNPath::FNPathFromNative(file.c_str(), FPath::kFile);
            // A failed load may leave a half-read tree, so an empty structure replaces it and the
            // root test below fails.
            if (!description->loadFile(path))
                description = CmRef<VSTParamStructure>::adopt(new VSTParamStructure);
        }
    }
    if (description->getRoot())
    {
        menu->addCommandItem("Not assigned", kNotAssignedTag);
        menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
        VsParamMenuBuilder builder;
        description->build(&builder, menu.get());
    }
    description = nullptr;
    return menu.get();
}

void VsParamMenuBuilder::addParam(VSTXmlNodes::Param* param, int32_t id, VSTXmlNodes::ValueType*, void* context)
{
    auto* parent = static_cast<UMenu*>(context);
    if (!parent || !param || !VsParamInformer::isQuickControlTarget(id))
        return;
    parent->addCommandItem(param->getNameText().c_str(), id);
}

void* VsParamMenuBuilder::beginGroup(VSTXmlNodes::Group* group, VSTXmlNodes::Template*, void* context)
{
    auto* parent = static_cast<UMenu*>(context);
    if (!parent || !group)
        return parent;
    CmRef<UMenu> sub = CmRef<UMenu>::adopt(new UMenu(group->getNameText().c_str()));
    // If the sub-menu cannot be added, the group's entries go straight into the parent.
    if (!parent->appendItem(sub.get()))
        return parent;
    return sub.detach();  // the parent menu holds it
}
