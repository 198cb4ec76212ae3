/*
 * Builds a component's editor view in one of two ways. A component with skins hands over its skin
 * text, which a temporary wizard loads and turns into a view. A component with views of its own
 * has the one it creates wrapped in a base view. Either path returns null when the component
 * refuses.
 */
#include "gui/plugviews/plugineditorview.h"

#include <memory>

#include "base/object/cmref.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/plugviews/iplugeditor.h"
#include "gui/plugviews/iplugview.h"
#include "gui/plugviews/plugquery.h"
#include "gui/plugviews/uplugfilesys.h"
#include "gui/plugviews/uplugincontroller.h"
#include "gui/plugviews/uplugview.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/views/uview.h"

namespace
{
UView* buildFromSkin(IPlugSkinEditor& editor, int32_t index, IController* delegate)
{
    char templateName[IPlugSkinEditor::kTemplateNameSize] = {};
    int32_t size = 0;
    // The first call gets the template name and the text size, the second fills a buffer of that
    // size.
    if (editor.getSkin(index, templateName, nullptr, &size) != kResultOk)
        return nullptr;
    // The component's name buffer is cut at its last byte, whatever it
    // wrote there.
    templateName[IPlugSkinEditor::kTemplateNameSize - 1] = 0;
    if (size <= 0 || size > kMaxPluginSkinTextSize)
        return nullptr;
    // One byte more than the component fills, so the text always ends.
    std::unique_ptr<char[]> text(new char[size_t(size) + 1]());
    if (editor.getSkin(index, nullptr, text.get(), nullptr) != kResultOk)
        return nullptr;
    text[size_t(size)] = 0;

    FUnknown* controllerObject = nullptr;
    // The result is not looked at: a pointer left null gives the controller below a null component
    // object.
    editor.getController(index, &controllerObject);
    CmRef<FUnknown> componentController = CmRef<FUnknown>::adopt(controllerObject);

    // The current wizard is shared state, so the caller's is put back once the view is built, and
    // again after this wizard is released.
    UIWizard* previous = UIWizard::currentWizard;
    CmRef<UIWizard> wizard = CmRef<UIWizard>::adopt(new UIWizard);
    wizard->loadDescriptionText(text.get());
    text.reset();
    UIDescription* description = wizard->getDescription();
    CmRef<IPlugResourceReader> reader = queryPlugInterface<IPlugResourceReader>(&editor);
    CmRef<UPlugFileSys> fileSystem = CmRef<UPlugFileSys>::adopt(new UPlugFileSys(reader.get()));
    description->setFileSystem(fileSystem.get(), nullptr);

    auto* controller = new UPluginController(componentController.get(), nullptr);
    controller->setDelegate(delegate);
    UIWizard::currentWizard = wizard.get();
    UView* view = wizard->createViewByName(templateName, controller, nullptr);
    UIWizard::currentWizard = previous;
    controller->release();
    // The file system serves this build only, so the description drops it before the wizard is let
    // go.
    description->setFileSystem(nullptr, nullptr);
    wizard = nullptr;
    UIWizard::currentWizard = previous;
    return view;
}

UView* buildFromProvider(IPlugViewProvider& provider, int32_t index)
{
    FTypes::Rect rect;
    if (provider.getViewSize(index, rect) != kResultOk)
        return nullptr;
    IPlugView* plugView = nullptr;
    if (provider.createView(index, rect, &plugView) != kResultOk || !plugView)
    {
        // A call that failed may still have handed out a view, whose reference is dropped here.
        if (plugView)
            plugView->release();
        return nullptr;
    }
    auto* base = new UBaseView(rect, 0, nullptr);
    // The child lies relative to the base view, so only the size is kept: (10, 20, 110, 70)
    // becomes (0, 0, 100, 50).
    const FTypes::Rect atOrigin(0, 0, rect.right - rect.left, rect.bottom - rect.top);
    base->addChild(new UPlugView(atOrigin, "", plugView));
    return base;
}
}  // namespace

UView* createPluginEditorView(FUnknown* component, int32_t index, IController* delegate)
{
    // A component that offers a skin is not tried as a view provider afterwards, even when the
    // skin build returns null.
    if (CmRef<IPlugSkinEditor> editor = queryPlugInterface<IPlugSkinEditor>(component))
        return buildFromSkin(*editor, index, delegate);
    if (CmRef<IPlugViewProvider> provider = queryPlugInterface<IPlugViewProvider>(component))
        return buildFromProvider(*provider, index);
    return nullptr;
}
