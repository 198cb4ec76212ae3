#pragma once
// The skin builder's class registries as one case wants them: classes of the
// case's own are registered while the scope lives and taken back when it
// ends; registered classes the case must not see (the container classes a
// start-up registers) are taken out for that time and put back afterwards.
// The registries live for the process, so no case leaves them other than it
// found them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/skin/service/uiwizard.h"
#include "gui/skinbuilder/uskinclass.h"

namespace skintest
{

class SkinClassScope
{
public:
    SkinClassScope() = default;
    SkinClassScope(const SkinClassScope&) = delete;
    SkinClassScope& operator=(const SkinClassScope&) = delete;
    ~SkinClassScope()
    {
        for (auto it = added.rbegin(); it != added.rend(); ++it)
            EXPECT_TRUE(it->control ? UIWizard::unregisterControlClass(it->name.c_str(), it->creator)
                                    : UIWizard::unregisterViewClass(it->name.c_str(), it->creator))
                << it->name;
        // Back in the order they had, so the same entry of a name answers.
        for (const Entry& entry : hidden)
            entry.control ? UIWizard::registerControlClass(entry.name.c_str(), entry.creator)
                          : UIWizard::registerViewClass(entry.name.c_str(), entry.creator);
    }

    bool addControlClass(const char* name, SkinViewCreator creator) { return add(true, name, creator); }
    bool addViewClass(const char* name, SkinViewCreator creator) { return add(false, name, creator); }
    // Every registration of the name, until the scope ends.
    void hideControlClass(const char* name)
    {
        while (UControlClass* entry = UControlClass::find(name))
        {
            hidden.push_back({true, name, entry->getCreator()});
            UControlClass::remove(name, entry->getCreator());
        }
    }
    void hideViewClass(const char* name)
    {
        while (UViewClass* entry = UViewClass::find(name))
        {
            hidden.push_back({false, name, entry->getCreator()});
            UViewClass::remove(name, entry->getCreator());
        }
    }

private:
    struct Entry
    {
        bool control;
        std::string name;
        SkinViewCreator creator;
    };
    bool add(bool control, const char* name, SkinViewCreator creator)
    {
        const bool registered =
            control ? UIWizard::registerControlClass(name, creator) : UIWizard::registerViewClass(name, creator);
        if (registered)
            added.push_back({control, name, creator});
        return registered;
    }

    std::vector<Entry> added;
    std::vector<Entry> hidden;
};

}  // namespace skintest
