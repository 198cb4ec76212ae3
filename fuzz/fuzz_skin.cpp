// fuzz-links: orv_ui
// Skin documents: the skin XML read into a description and its templates
// resolved, as a skin is loaded, then every template built into views, as
// an editor builds its windows from the skin.

#include <cstdint>

#include "base/object/cmref.h"
#include "fuzz/fuzzinput.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/description/uiparser.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/views/ftemplatenode.h"
#include "gui/views/uview.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(data, size);
    UIParser parser(stream.get(), nullptr);
    if (!parser.parse(nullptr))
        return 0;
    CmRef<UIDescription> description = CmRef<UIDescription>::adopt(parser.takeDescription(true));
    if (!description)
        return 0;
    UIWizard wizard;
    wizard.setDescription(description.get());
    FTagNode* templates = description->getRoot()->findSection(SkinElement::kTemplates);
    for (int32_t i = 0; templates && i < templates->getChildCount(); ++i)
        if (auto* node = dynamic_cast<FTemplateNode*>(templates->getChild(i)))
            if (UView* view = wizard.instantiateTemplate(node, nullptr, nullptr))
                view->release();
    return 0;
}
