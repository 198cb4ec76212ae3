#include "base/text/fstring.h"

#include "base/text/ulanguageinfo.h"

constinit const FString FString::emptyString;

CFStringEncoding FString::getDefaultEncoding() {
    return ULanguageInfo::getLanguage() == ULanguageInfo::kJapanese ? kCFStringEncodingShiftJIS_X0213
                                                                    : kCFStringEncodingMacRoman;
}

bool FString::fromCFString(CFStringRef string, CFStringEncoding encoding) {
    if (encoding == kDefaultEncodingCode)
        encoding = getDefaultEncoding();
    return FTypes::String::fromCFString(string, encoding);
}

CFStringRef FString::toCFString(CFStringEncoding encoding) const {
    if (encoding == kDefaultEncodingCode)
        encoding = getDefaultEncoding();
    return FTypes::String::toCFString(encoding);
}
