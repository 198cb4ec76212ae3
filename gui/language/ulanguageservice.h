#pragma once
// ULanguageService: the process-wide language record. It knows the
// language detected from the system (once, then cached) and the language the
// translator chose, and answers the core layer's language questions
// (ULanguageInfo) with them: the UI language is the chosen one when set,
// else the detected one; translations come from the translator.
//
// Detection: with the Japanese application text encoding the language is
// Japanese; otherwise each preferred localisation that equals a table name
// (ignoring case) sets it, so the last matching one wins; none leaves 0.
//
// The process-wide record is installed with ULanguageInfo::setService at
// start-up (install); tests make their own around their own translator.

#include <cstdint>

#include "base/text/ulanguageinfo.h"

class UTranslator;

class ULanguageService : public ILanguageService
{
public:
    // translator null: the process-wide one.
    explicit ULanguageService(UTranslator* translator = nullptr);
    virtual ~ULanguageService() = default;

    int32_t getLanguage() override;
    int32_t detectSystemLanguage() override;
    const char* lookupTranslation(const char* text) override;
    void setLanguage(int32_t language) override;

    // The process-wide record.
    static ULanguageService& get();
    // Installs the process-wide record as the core layer's language service.
    static bool install();

private:
    UTranslator* translator;
    int32_t detectedLanguage = 0;
    int32_t chosenLanguage = 0;
    bool detectedValid = false;
    bool chosenValid = false;
};
