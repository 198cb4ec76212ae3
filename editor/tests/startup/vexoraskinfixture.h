#pragma once
// The instrument's fixture skin (editor/tests/data/skin): a "progressBar"
// bitmap of 100 x 20 (upper half grey, lower half green, both darkening
// along x), a "folderIcon" and an "icon.fxp" of 8 x 8, a "scrollbar"
// collection of 12 frames and a template "patterns" with a "patterntext"
// control. A test may change the skin text before it is loaded; the
// program-wide skin resources are released around each test, so that they
// follow the test's skin service.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "browser/tests/favorites/favoritestesthelpers.h"
#include "editor/startup/vexoraskinresources.h"
#include "gui/tests/skin/skinloadhelpers.h"

namespace vexoraskin
{

class VexoraSkinTest : public skinload::SkinImageTest
{
protected:
    void SetUp() override
    {
        VexoraSkinResources::release();
        SkinImageTest::SetUp();
    }
    void TearDown() override
    {
        // An editor's browser makes the program-wide favourites; they go
        // before the test's scheme does.
        favoritestest::releaseTestFavorites();
        VexoraSkinResources::release();
        SkinImageTest::TearDown();
    }

    // Copies the fixture, lets edit change its skin text, loads it into the
    // shared wizard and tells the skin dependents; true when it loaded.
    bool loadSkin(const std::function<void(std::string&)>& edit = {})
    {
        const std::string folder = scratch.at("skin" + std::to_string(++loads));
        skinload::fs::copy(std::string(ORV_SOURCE_DIR) + "/editor/tests/data/skin", folder,
                           skinload::fs::copy_options::recursive);
        std::ifstream file(folder + "/skin.xml", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        file.close();
        if (edit)
            edit(text);
        if (!skinload::writeText(folder + "/skin.xml", text))
            return false;
        FNPath path = nativeFile(folder + "/skin.xml");
        if (!UIWizard::getInstance()->loadFromPath(&path))
            return false;
        // As the application does once a new skin is in place.
        UIWizard::getInstance()->notifySkinChanged();
        return true;
    }
    // Loads the skin file at path (a skin of the product) into the shared
    // wizard and tells the skin dependents; true when it loaded.
    bool loadSkinFile(const std::string& path)
    {
        FNPath file = nativeFile(path);
        if (!UIWizard::getInstance()->loadFromPath(&file))
            return false;
        UIWizard::getInstance()->notifySkinChanged();
        return true;
    }
    // The text with every occurrence of what replaced by with.
    static void replaceAll(std::string& text, const std::string& what, const std::string& with)
    {
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
            text.replace(at, what.size(), with);
    }

    int32_t loads = 0;
};

}  // namespace vexoraskin
