// VexoraEditor's program and zone menus and the user's favourite names.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/settings/defaults/fdefaultpool.h"
#include "editor/main/vexoraeditor.h"
#include "engine/categories/patchcategorynames.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/zones/vstsample.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/uwindow.h"

namespace
{

constexpr int32_t kVexoraProgramSlots = 128;
// The favourite names' table holds this many bytes of text.
constexpr size_t kVexoraFavouriteNameBytes = 127;
constexpr int32_t kVexoraFavouriteFirstValue = 2;

// text cut to at most limit bytes without splitting a UTF-8 character.
std::string vexoraCutAtCharacter(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

}  // namespace

int32_t VexoraEditor::buildProgramMenu(UMenu* menu)
{
    if (!menu || !sampler)
        return -1;
    VstSamplerVoices* voices = sampler->getVoices();
    VstSamplerChannel* first = voices ? voices->getChannel() : nullptr;
    const int32_t firstSlot = sampler->getChannelProgram(0);
    VstSamplerPatch* current = sampler->getCurrentPatch();
    int32_t check = -1;
    for (int32_t slot = 0; slot < kVexoraProgramSlots; ++slot)
    {
        VstSamplerPatch* program = sampler->getProgramPatch(slot);
        char name[256] = {};
        if (program)
            program->getName(name);
        name[sizeof name - 1] = 0;
        const int32_t number = slot + 1;
        const char* zero = number <= 9 ? "0" : "";
        char text[300];
        if (slot == firstSlot && first && first->midiChannel >= 0)
            std::snprintf(text, sizeof text, "%s%d. %s [%d]", zero, number, name, first->midiChannel + 1);
        else
            std::snprintf(text, sizeof text, "%s%d. %s", zero, number, name);
        menu->addCommandItem(text, slot);
        if (check < 0 && program && program == current)
            check = slot;
    }
    return check;
}

int32_t VexoraEditor::buildSampleMenu(VstSamplerPatch* folder, UMenu* menu, VstSample* selected, int32_t& running)
{
    int32_t result = -1;
    if (!folder || !menu)
        return result;
    for (int32_t k = 0; k < folder->getChildCount(); ++k)
    {
        VstSamplerPatch* child = folder->getChild(k);
        if (!child)
            continue;
        char name[256] = {};
        child->getName(name);
        name[sizeof name - 1] = 0;
        auto* sub = new UMenu(name);
        const int32_t found = buildSampleMenu(child, sub, selected, running);
        if (found >= 0)
            result = found;
        if (!menu->appendItem(sub))
            sub->release();
    }
    for (int32_t k = 0; k < folder->getSampleCount(); ++k)
    {
        VstSample* zone = folder->getSample(k);
        char name[256] = {};
        if (zone)
            zone->getName(name);
        name[sizeof name - 1] = 0;
        char text[300];
        std::snprintf(text, sizeof text, "%d. %s", k + 1, name);
        UCommandMenuItem* item = menu->addCommandItem(text, running);
        if (result < 0 && zone && zone == selected)
        {
            if (item)
                item->setChecked(true);
            result = running;
        }
        ++running;
    }
    return result;
}

bool VexoraEditor::showProgramList()
{
    UWindow* window = getWindowView();
    if (!window || !sampler)
        return false;
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("programs"));
    const int32_t check = buildProgramMenu(menu.get());
    FTypes::Point where;
    window->getMousePosition(where);
    int32_t tag = -1;
    const int32_t chosen = menu->popup(where, check, &tag, check);
    if (UController* controller = UController::get())
        controller->flushEvents();
    if (chosen >= 0 && tag >= 0)
        sampler->setCurrentProgramPatch(sampler->getProgramPatch(tag));
    return true;
}

bool VexoraEditor::showSampleList()
{
    UWindow* window = getWindowView();
    VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr;
    if (!window || !program)
        return false;
    const bool wasBusy = setBusy(true);
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("zones"));
    int32_t running = 0;
    const int32_t reveal = buildSampleMenu(program, menu.get(), sampler->getSelectedSample(), running);
    FTypes::Point where;
    window->getMousePosition(where);
    int32_t tag = -1;
    const int32_t chosen = menu->popup(where, -1, &tag, reveal);
    if (UController* controller = UController::get())
        controller->flushEvents();
    if (chosen >= 0 && tag >= 0)
    {
        int32_t index = tag;
        if (VstSample* zone = program->getSampleInTree(index))
            sampler->setSelectedSample(zone);
    }
    setBusy(wasBusy);
    return true;
}

void VexoraEditor::storeFavouriteName(int32_t value, const char* text)
{
    std::string name = text ? text : "";
    const size_t begin = name.find_first_not_of(" \t\r\n");
    const size_t end = name.find_last_not_of(" \t\r\n");
    name = begin == std::string::npos ? std::string() : name.substr(begin, end - begin + 1);
    name = vexoraCutAtCharacter(name, kVexoraFavouriteNameBytes);
    // The table ignores a slot above 4; the defaults still keep the name.
    setUserSubCategoryName(value - kVexoraFavouriteFirstValue, name.c_str());
    if (FDefaultPool* pool = FDefaultPool::get())
    {
        char key[32];
        std::snprintf(key, sizeof key, "Fav%d", value - 1);
        pool->setString("Favorites", key, name.c_str());
    }
}
