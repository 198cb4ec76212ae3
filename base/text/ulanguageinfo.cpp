#include "base/text/ulanguageinfo.h"

#include <atomic>

namespace
{

std::atomic<ILanguageService*> gService{nullptr};

}  // namespace

ILanguageService* ULanguageInfo::setService(ILanguageService* service)
{
    return gService.exchange(service, std::memory_order_acq_rel);
}

ILanguageService* ULanguageInfo::getService()
{
    return gService.load(std::memory_order_acquire);
}

int32_t ULanguageInfo::getLanguage()
{
    ILanguageService* service = getService();
    return service ? service->getLanguage() : kEnglish;
}

int32_t ULanguageInfo::detectSystemLanguage()
{
    ILanguageService* service = getService();
    return service ? service->detectSystemLanguage() : kEnglish;
}

bool ULanguageInfo::isDoubleByteLanguage(int32_t language)
{
    return language == kJapanese || language == kChinese || language == kKorean;
}

bool ULanguageInfo::isLeadByte(int32_t language, unsigned char byte)
{
    switch (language)
    {
        case kJapanese:
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case kChinese:
            return byte >= 0x81 && byte <= 0xFC;
        case kKorean:
            return byte >= 0x81 && byte <= 0xBF;
        default:
            return false;
    }
}

bool ULanguageInfo::replaceChar(int32_t language, char* text, char from, char to)
{
    if (!text)
        return false;
    const bool doubleByte = isDoubleByteLanguage(language);
    bool replaced = false;
    for (char* p = text; *p; p++)
    {
        if (doubleByte && isLeadByte(language, static_cast<unsigned char>(*p)) && p[1])
        {
            p++;  // the trail byte belongs to the character, whatever its value
            continue;
        }
        if (*p == from)
        {
            *p = to;
            replaced = true;
        }
    }
    return replaced;
}

const char* getTranslatedText(UTranslatableText& record)
{
    if (!record.text || !record.text[0])
        return "";
    if (record.translated)
        return record.text;
    ILanguageService* service = ULanguageInfo::getService();
    if (!service)
        return record.text;
    if (const char* translation = service->lookupTranslation(record.text))
        record.text = translation;
    record.translated = true;
    return record.text;
}
