// The preference store's property lists: any document through the plist
// reader, and a domain file read, listed and synchronised by the store.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzzinput.h"
#include "platform/preferences/plistvalue.h"
#include "platform/preferences/preferencestore.h"

namespace
{

// Walks a value, so every part that was read is touched.
size_t walk(const orv::PlistValue& value)
{
    // Adds up this value's text, its keys and, by recursion, its nested values: one entry "ab"
    // holding the text "xyz" gives 2 + 3 = 5. The recursion goes as deep as the document nests.
    size_t total = value.text.size();
    for (const auto& [key, entry] : value.entries)
        total += key.size() + walk(entry);
    for (const orv::PlistValue& item : value.items)
        total += walk(item);
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 2);
    const std::string_view text(reinterpret_cast<const char*>(input.data), input.size);
    if (input.choice == 0)
    {
        orv::PlistValue document;
        std::string error;
        // Zero means the parse succeeded; only then is the document walked.
        if (orv::PlistValue::parseXml(text, document, &error) == 0)
            walk(document);
        orv::PlistValue::isXmlText(text);
        return 0;
    }

    const std::string domain = "org.orvelune.fuzz";
    orv::PreferenceStore store(fuzzinput::scratchFolder());
    // The store itself names the file, so the input lands where the store looks for this domain.
    // It is written before the first query, which then has the input's bytes to read.
    const std::string path = store.pathForDomain(domain);
    if (!fuzzinput::writeFile(path, input.data, input.size))
        return 0;
    std::vector<std::string> keys;
    std::string value;
    // Looks up just the keys the store has listed, so the names come from the input.
    if (store.copyKeyList(domain, orv::PreferenceUser::Current, orv::PreferenceHost::Current, keys) == 0)
        for (const std::string& key : keys)
            store.copyValue(key, domain, orv::PreferenceUser::Current, orv::PreferenceHost::Current, value);
    // Done even when the listing failed: the new value gives the synchronise step a change on top
    // of whatever the input file held.
    store.setValue("Fuzz", "1", domain, orv::PreferenceUser::Current, orv::PreferenceHost::Current);
    store.synchronize(domain, orv::PreferenceUser::Current, orv::PreferenceHost::Current);
    return 0;
}
