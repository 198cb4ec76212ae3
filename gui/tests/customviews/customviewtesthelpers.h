#pragma once
// Shared pieces of the custom view settings tests: settings made from a
// short item list, the item order as text, a controller that answers
// nothing, and a guard that puts the program-wide defaults pool back as
// the test found it.

#include <sstream>
#include <string>

#include "base/attributes/fattributes.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "gui/customviews/ucustomsettingsitem.h"
#include "gui/customviews/ucustomviewsettings.h"
#include "gui/values/interfaces/icontroller.h"
#include "io/settings/defaults/fdefaultpool.h"

namespace customviewtest
{

// Adds one item per word of layout: a trailing '*' makes it fixed, a trailing
// '-' hidden ("a b* c-").
inline void addItems(UCustomViewSettings& settings, const std::string& layout)
{
    std::istringstream words(layout);
    std::string word;
    while (words >> word)
    {
        uint16_t style = 0;
        while (!word.empty() && (word.back() == '*' || word.back() == '-'))
        {
            style |= word.back() == '*' ? UCustomSettingsItem::kFixed : UCustomSettingsItem::kHidden;
            word.pop_back();
        }
        settings.addItem(new UCustomSettingsItem(word.c_str(), ("Title " + word).c_str(), "", style));
    }
}

// The items in list order, hidden ones marked with '-': "b a- c".
inline std::string arrangement(const UCustomViewSettings& settings)
{
    std::string text;
    for (const CmLinkedListNode* node = settings.getItems().getHead(); node; node = node->next)
    {
        auto* item = static_cast<UCustomSettingsItem*>(node->element);
        text += (text.empty() ? "" : " ") + std::string(item->getNameText()) + (item->isHidden() ? "-" : "");
    }
    return text;
}

// Answers every value and condition question with nothing.
class NullController : public IController
{
public:
    UValue* getValue(const char*) override { return nullptr; }
};

// Restores every group of the program-wide defaults pool when it goes. A
// tree written by a pool only borrows the pool's objects (a window's saved
// "Location" is replaced, and freed, when the window closes), so the groups
// are read into a pool of the helper's own, which holds its references, and
// written out again only to be read back at once.
class ScopedDefaults
{
public:
    ScopedDefaults()
    {
        FAttributes tree;
        FDefaultPool::get()->writeToAttributes(tree);
        saved.readFromAttributes(tree);
    }
    ~ScopedDefaults()
    {
        FAttributes tree;
        saved.writeToAttributes(tree);
        FDefaultPool::get()->readFromAttributes(tree);
    }
    ScopedDefaults(const ScopedDefaults&) = delete;
    ScopedDefaults& operator=(const ScopedDefaults&) = delete;

private:
    FDefaultPool saved;
};

}  // namespace customviewtest
