// skinshot: builds one template of a skin in a headless document window and
// writes the window's content as a PNG.
//
//   skinshot <skin.xml or skin pack> <template name> <output.png>
//
// Every control is bound to an integer value 0..100 of the name it asks
// for, so a skin shows without its instrument. Exits 0 on success, 1 when
// the skin or the template cannot be built or the PNG cannot be written, 2
// on wrong arguments.

#include <cstdio>
#include <map>
#include <string>

#include "base/hooks/finitializer.h"
#include "base/object/cmref.h"
#include "gui/images/quartzgraphichandler.h"
#include "gui/images/ubitmapfilehandler.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skinbuilder/skintemplatewindow.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/udocwindow.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/xml/fxmlparser.h"
#include "platform/windows/platformscreens.h"

namespace
{

// One integer value 0..100 per name, made on first request, at a third of
// its range so that sliders and knobs show a position.
class ValueController : public IController
{
public:
    UValue* getValue(const char* name) override
    {
        CmRef<UIntValue>& value = values[name ? name : ""];
        if (!value)
        {
            value = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
            value->setValue(33);
        }
        return value.get();
    }

private:
    std::map<std::string, CmRef<UIntValue>> values;
};

int run(const char* skinPath, const char* templateName, const char* pngPath)
{
    runInitializers();
    PlatformScreens::set({{{0, 0, 1920, 1200}, {}}}, 22);
    FNFileSystem native;  // the program-wide file system while it lives
    FXmlParser::registerFileType();
    UBitmapFileHandler::registerHandler();
    QuartzGraphicHandler::registerHandlers();
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    scheme->initColors();
    scheme->initFonts();
    UScheme::setMainScheme(scheme.get());

    int result = 1;
    {
        UController application;
        ValueController values;
        UIWizard wizard;
        FNPath path = FNPath::FNPathFromNative(skinPath, FPath::kFile);
        if (!wizard.loadFromPath(&path))
            std::fprintf(stderr, "skinshot: cannot load the skin %s\n", skinPath);
        else if (UDocWindow* window = openTemplateWindow(wizard, templateName, &values))
        {
            if (writeWindowPng(window, pngPath))
                result = 0;
            else
                std::fprintf(stderr, "skinshot: cannot write %s\n", pngPath);
            window->dispose();
        }
        else
            std::fprintf(stderr, "skinshot: no template \"%s\" in %s\n", templateName, skinPath);
    }
    UScheme::setMainScheme(nullptr);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: skinshot <skin.xml> <template> <output.png>\n");
        return 2;
    }
    return run(argv[1], argv[2], argv[3]);
}
