/*
 * Answers which interface language applies and passes text lookups on to a translator. The
 * start-up hook hands the one static record to ULanguageInfo; from then on a language set through
 * setLanguage outranks the detected one.
 */
#include "gui/language/ulanguageservice.h"

#include <strings.h>

#include "base/hooks/finitializer.h"
#include "gui/language/utranslator.h"
#include "platform/locale/platformlocale.h"

namespace
{

FInitializer gInstallHook(&ULanguageService::install, "LanguageService", nullptr);

}  // namespace

ULanguageService::ULanguageService(UTranslator* translator) : translator(translator) {}

ULanguageService& ULanguageService::get()
{
    static ULanguageService service;
    return service;
}

bool ULanguageService::install()
{
    ULanguageInfo::setService(&get());
    return true;
}

int32_t ULanguageService::getLanguage()
{
    // chosenValid decides, not the number, because 0 is a language index too.
    return chosenValid ? chosenLanguage : detectSystemLanguage();
}

int32_t ULanguageService::detectSystemLanguage()
{
    if (detectedValid)
        return detectedLanguage;
    if (PlatformLocale::isJapaneseTextEncoding())
        detectedLanguage = ULanguageInfo::kJapanese;
    else
        for (const std::string& entry : PlatformLocale::getPreferredLocalizations())
            for (int32_t i = 0; i < ULanguageInfo::kLanguageCount; i++)
                if (strcasecmp(entry.c_str(), ULanguageInfo::getLanguageName(i)) == 0)
                    detectedLanguage = i;
    // Set even when nothing matched, so a result of 0 is cached as well and the system is asked
    // once per record.
    detectedValid = true;
    return detectedLanguage;
}

const char* ULanguageService::lookupTranslation(const char* text)
{
    // The process-wide translator is fetched at the call, so building this record does not create
    // it.
    return (translator ? *translator : UTranslator::get()).lookup(text);
}

void ULanguageService::setLanguage(int32_t language)
{
    chosenLanguage = language;
    chosenValid = true;
}
