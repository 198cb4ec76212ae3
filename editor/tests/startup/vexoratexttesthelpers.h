#pragma once
// What the tests of the editor's translated texts share: a dictionary
// installed as the language service for its scope (counting its lookups),
// and the text table's records put back as the bundle loaded them when a
// test that translated them ends.

#include <map>
#include <string>
#include <vector>

#include "base/text/ulanguageinfo.h"
#include "editor/startup/vexoratext.h"

namespace vexoratexttest
{

// A dictionary that counts its lookups; a text without an entry is its own
// translation, or, with `marker` set, the marker followed by the text.
class CountingDictionary : public ILanguageService
{
public:
    CountingDictionary() : previous(ULanguageInfo::setService(this)) {}
    ~CountingDictionary() { ULanguageInfo::setService(previous); }
    CountingDictionary(const CountingDictionary&) = delete;
    CountingDictionary& operator=(const CountingDictionary&) = delete;
    int32_t getLanguage() override { return 1; }
    int32_t detectSystemLanguage() override { return 1; }
    const char* lookupTranslation(const char* text) override
    {
        ++lookups[text];
        auto found = translations.find(text);
        if (found != translations.end())
            return found->second.c_str();
        if (marker.empty())
            return text;
        return translations.emplace(text, marker + text).first->second.c_str();
    }

    std::map<std::string, std::string> translations;
    std::map<std::string, int32_t> lookups;
    std::string marker;

private:
    ILanguageService* previous;
};

// Puts the records back as the bundle loaded them when the scope ends: the
// table's and those of the other editor files, which start untranslated
// within the scope.
class FreshRecords
{
public:
    FreshRecords()
    {
        for (int32_t i = 0; i < VexoraText::kCount; ++i)
        {
            saved.push_back(VexoraText::record(i));
            VexoraText::record(i) = UTranslatableText{VexoraText::kEnglish[i], false};
        }
        for (UTranslatableText* other : others())
        {
            savedOthers.push_back(*other);
            other->translated = false;
        }
    }
    ~FreshRecords()
    {
        for (int32_t i = 0; i < VexoraText::kCount; ++i)
            VexoraText::record(i) = saved[size_t(i)];
        for (size_t i = 0; i < savedOthers.size(); ++i)
            *others()[i] = savedOthers[i];
    }
    FreshRecords(const FreshRecords&) = delete;
    FreshRecords& operator=(const FreshRecords&) = delete;

private:
    static std::vector<UTranslatableText*> others()
    {
        return {&VexoraText::ramSaveReloadQuestion, &VexoraText::reloadButton,   &VexoraText::foldersInfo,
                &VexoraText::samplesInfo,           &VexoraText::deleteQuestion, &VexoraText::stopButton};
    }

    std::vector<UTranslatableText> saved;
    std::vector<UTranslatableText> savedOthers;
};

}  // namespace vexoratexttest
