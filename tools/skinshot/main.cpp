// skinshot: builds one template of a skin in a headless document window and
// writes the window's content as a PNG.
//
//   skinshot <skin.xml or skin pack> <template name> <output.png>
//
// Every control is bound to an integer value 0..100 of the name it asks
// for, at a third of its range and showing its name in text fields, so a
// skin shows without its instrument; a
// view that only its instrument makes (a "view" element naming neither a
// template nor a view class, such as the piano's keyboard) shows as a framed
// box with its name. The product's views with their instrument and its real
// values are drawn by orvelune-views. Exits 0 on success, 1 when
// the skin or the template cannot be built or the PNG cannot be written, 2
// on wrong arguments.

#include <cstdio>
#include <map>
#include <string>

#include "base/hooks/finitializer.h"
#include "base/object/cmref.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/drawing/upen.h"
#include "gui/images/quartzgraphichandler.h"
#include "gui/images/ubitmapfilehandler.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/skinbuilder/uskinclass.h"
#include "gui/skinbuilder/skintemplatewindow.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/views/udrawport.h"
#include "gui/views/uview.h"
#include "gui/windows/udocwindow.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/xml/fxmlparser.h"
#include "platform/windows/platformscreens.h"

namespace
{

// Where the instrument's own view goes: a framed box with the view's name.
class PlaceholderView : public UView
{
public:
    PlaceholderView(const FTypes::Rect& frame, const char* name) : UView(frame, name) {}
    bool draw(const FTypes::Rect&) override
    {
        CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(new UDrawPort(this));
        const URect client = getClientRect();
        port->setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x3A3A44)));
        port->fillRect(client);
        port->setPen(UPen(UColor::UColorFromRGB24(0xE6C77A)));
        port->frameRect(client);
        port->drawTextInRect(getName().text() ? getName().text() : "", client, 0, 0);
        return true;
    }
};

// An integer value 0..100 that shows as its name, so that each field says
// which value it shows.
class NamedValue : public UIntValue
{
public:
    explicit NamedValue(const std::string& name) : UIntValue(0, 100), name(name) {}
    void toString(FString& out) override { out.assignCString(name.c_str()); }

private:
    std::string name;
};

// One named value per name, made on first request, at a third of its range
// so that sliders and knobs show a position.
class ValueController : public IController
{
public:
    UValue* getValue(const char* name) override
    {
        CmRef<UIntValue>& value = values[name ? name : ""];
        if (!value)
        {
            value = CmRef<UIntValue>::adopt(new NamedValue(name ? name : ""));
            value->setValue(33);
        }
        return value.get();
    }

    UView* createView(FViewNode* node, UIDescription* description) override
    {
        if (!node || node->getElementId() != SkinElement::kView || !*node->getName())
            return nullptr;
        if ((description && description->findTemplate(node->getName())) || UViewClass::find(node->getName()))
            return nullptr;
        return new PlaceholderView(node->getRect(), node->getName());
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
