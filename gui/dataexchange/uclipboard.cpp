/*
 * Keeps two stores side by side: the package's list of program objects and the platform's scrap.
 * Adding an object runs it through the converter's text filter into a memory stream, turns the
 * bytes into UTF-16 units and puts those on the scrap, then appends the object itself. Reading
 * goes the other way, from the scrap's units to a string in the program encoding, and does not
 * look at the package. Each operation fetches the current scrap anew instead of keeping a
 * reference.
 */
#include "gui/dataexchange/uclipboard.h"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmstring.h"
#include "base/text/fstring.h"
#include "gui/dataexchange/uconverter.h"
#include "gui/dataexchange/utextfilter.h"
#include "platform/clipboard/platformscrap.h"
#include "platform/text/cfstring.h"

// Never made by name: no entry in the class registry.
constinit FClassRecord UClipboard::classRecord(FClassRecord::kDeferred, "UClipboard", &UDataPackage::classRecord,
                                               nullptr, CmObject::recordSize(sizeof(UClipboard)), 0);

namespace
{

constexpr ScrapFlavorType kUnicodeTextFlavor = 0x75747874;  // "utxt"
constexpr ScrapFlavorType kPictureFlavor = 0x50494354;      // "PICT"
// What a character without a form in the program encoding becomes.
constexpr uint8_t kSubstituteByte = '?';

UClipboard clipboard;

// Both text formats share one flavour, so they read and write the same data. On false, flavor is
// left as it was.
bool flavorOf(int32_t format, ScrapFlavorType& flavor)
{
    if (format == UClipboard::kTextFormat || format == UClipboard::kUnicodeTextFormat)
        flavor = kUnicodeTextFlavor;
    else if (format == UClipboard::kPictureFormat)
        flavor = kPictureFlavor;
    else
        return false;
    return true;
}

// The UTF-16 units of text in the program encoding; false when the bytes
// are not text of that encoding.
bool toUnits(const char* text, std::vector<UniChar>& units)
{
    // Reads up to the first zero byte, so text with an embedded zero is cut there.
    CFStringRef string = CFStringCreateWithCString(text, FString::getDefaultEncoding());
    if (string == nullptr)
        return false;
    const CFIndex count = CFStringGetLength(string);
    units.resize(size_t(count));
    // The string keeps its units in machine order: the "Unicode" encoding
    // copies them out unchanged.
    CFIndex used = 0;
    // The buffer size is in bytes while count is in units: 3 units give room for 6 bytes, and a
    // used of 6 resizes the vector back to 3. The loss byte 0 means that nothing is substituted.
    CFStringGetBytes(string, kCFStringEncodingUnicode, 0, reinterpret_cast<uint8_t*>(units.data()),
                     count * CFIndex(sizeof(UniChar)), &used);
    CFRelease(string);
    units.resize(size_t(used) / sizeof(UniChar));
    return true;
}

}  // namespace

UClipboard* UClipboard::get()
{
    return &clipboard;
}

void UClipboard::removeAll()
{
    ClearCurrentScrap();
    UDataPackage::removeAll();
}

bool UClipboard::add(CmObject* object)
{
    const FFileType& textType = UTextFilter::getTextFileType();
    if (object != nullptr && UConverter::canWrite(object, &textType))
    {
        CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        stream->setFileType(textType);
        if (UConverter::writeObject(object, stream.get()))
        {
            // The text filter ends the text with a zero byte.
            const char* bytes = reinterpret_cast<const char*>(stream->getData());
            const int64_t size = stream->getSize();
            // The size bounds the search in case no zero byte is found. For "abc" and its end byte
            // the size is 4 and the length 3; a length of 0 leaves the scrap alone.
            const size_t length = bytes != nullptr ? strnlen(bytes, size_t(size)) : 0;
            std::vector<UniChar> units;
            ScrapRef scrap = nullptr;
            if (length > 0 && toUnits(std::string(bytes, length).c_str(), units) &&
                GetCurrentScrap(&scrap) == kScrapNoError)
            {
                // Clearing waits until the conversion has succeeded, so text that cannot be
                // converted does not cost the user the old content. The call takes the reference
                // by address because it may replace it; the put below must use the new one.
                ClearScrap(&scrap);
                PutScrapFlavor(scrap, kUnicodeTextFlavor, 0, int32_t(units.size() * sizeof(UniChar)), units.data());
            }
        }
    }
    // The object joins the package whatever became of the scrap.
    return UDataPackage::add(object);
}

bool UClipboard::hasFormat(int32_t format)
{
    ScrapFlavorType flavor = 0;
    ScrapRef scrap = nullptr;
    int32_t size = 0;
    // The tests run in this order because the size query needs both the flavour and the scrap that
    // the earlier ones fill in.
    return flavorOf(format, flavor) && GetCurrentScrap(&scrap) == kScrapNoError &&
           GetScrapFlavorSize(scrap, flavor, &size) == kScrapNoError && size > 0;
}

CmString* UClipboard::getText(int32_t format)
{
    ScrapFlavorType flavor = 0;
    ScrapRef scrap = nullptr;
    int32_t size = 0;
    if (!flavorOf(format, flavor) || GetCurrentScrap(&scrap) != kScrapNoError ||
        GetScrapFlavorSize(scrap, flavor, &size) != kScrapNoError || size <= 0)
        return nullptr;
    std::vector<uint8_t> bytes(size_t(size), 0);
    if (GetScrapFlavorData(scrap, flavor, &size, bytes.data()) != kScrapNoError)
        return nullptr;
    // The picture format gets through the lookups above but has no text to give.
    if (flavor != kUnicodeTextFlavor)
        return nullptr;
    // A trailing odd byte is half a unit: it is left out.
    size_t count = size_t(size) / 2;
    // Index of the first unit that is text; it becomes 1 when a byte-order mark has to be skipped.
    size_t start = 0;
    bool swap = false;
    if (count > 0)
    {
        const bool bigEndianMark = bytes[0] == 0xFE && bytes[1] == 0xFF;
        const bool littleEndianMark = bytes[0] == 0xFF && bytes[1] == 0xFE;
        if (bigEndianMark || littleEndianMark)
        {
            constexpr bool machineIsLittle = std::endian::native == std::endian::little;
            // On a little-endian machine FF FE gives true != true, so no swap, while FE FF gives
            // false != true, so the bytes of each unit are exchanged. A big-endian machine gets
            // the opposite answers.
            swap = littleEndianMark != machineIsLittle;
            start = 1;
        }
    }
    std::vector<UniChar> units(count - start);
    for (size_t i = start; i < count; ++i)
    {
        UniChar unit = 0;
        // Copying avoids reading a 16-bit value through a byte pointer. With swap set, a unit read
        // as 0x4100 becomes 0x0041, "A".
        std::memcpy(&unit, &bytes[i * 2], sizeof(unit));
        units[i - start] = swap ? UniChar((unit >> 8) | (unit << 8)) : unit;
    }
    CFStringRef string = CFStringCreateWithCharacters(units.data(), CFIndex(units.size()));
    if (string == nullptr)
        return nullptr;
    const CFStringEncoding encoding = FString::getDefaultEncoding();
    CFIndex needed = 0;
    // The first pass has no buffer and only measures; the second fills exactly that many bytes.
    // The extra byte in the vector keeps a zero after the text, also when the text is empty.
    CFStringGetBytes(string, encoding, kSubstituteByte, nullptr, 0, &needed);
    std::vector<uint8_t> text(size_t(needed) + 1, 0);
    CFIndex used = 0;
    CFStringGetBytes(string, encoding, kSubstituteByte, text.data(), needed, &used);
    CFRelease(string);
    return new CmString(reinterpret_cast<const char*>(text.data()), int32_t(used));
}

bool UClipboard::putObject(CmObject* object, int32_t format)
{
    // The cast gives null for an object that is no string, which is refused below together with
    // the picture format.
    CmString* text = cmCast<CmString>(object);
    if ((format != kTextFormat && format != kUnicodeTextFormat) || text == nullptr)
        return false;
    ScrapRef scrap = nullptr;
    std::vector<UniChar> units;
    if (GetCurrentScrap(&scrap) != kScrapNoError || !toUnits(text->text() ? text->text() : "", units))
        return false;
    // A flavour already on the scrap is kept; the text was still offered.
    PutScrapFlavor(scrap, kUnicodeTextFlavor, 0, int32_t(units.size() * sizeof(UniChar)), units.data());
    return true;
}
