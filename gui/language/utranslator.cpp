/*
 * Keeps the interface texts of one language and answers lookups from them. A load first settles
 * the current code, then lets DictionnaryParser feed addLanguage and addTranslation, and last
 * checks in selectLanguage that the code was declared. That order matters because addTranslation
 * keeps or drops each text by the code current at that moment. Kept texts are pool copies, and the
 * dictionary, the English pairs and the language list hold bare pointers to them. A new choice by
 * the user goes to lang.cfg alone and takes effect when that file is next read.
 */
#include "gui/language/utranslator.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "base/hooks/finitializer.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/streams/fstream.h"
#include "gui/language/dictionnaryparser.h"
#include "gui/resources/uresource.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "io/alerts/falerthook.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fsafesave.h"
#include "io/paths/fnpath.h"
#include "platform/files/platformfolders.h"

constinit const FUID ITranslator::iid(0x739A30DB, 0x22644812, 0x8FE9297A, 0x89EEF4FC);
constinit const FUID ITranslator::alternateIid(0xBAA3B8AD, 0x4C64430A, 0x96965596, 0xF49206ED);

UTranslatableText UTranslator::yesText = {"Yes"};
UTranslatableText UTranslator::noText = {"No"};
UTranslatableText UTranslator::cancelText = {"Cancel"};
UTranslatableText UTranslator::okText = {"OK"};
UTranslatableText UTranslator::continueText = {"Continue"};
UTranslatableText UTranslator::saveText = {"Save"};
UTranslatableText UTranslator::applyText = {"Apply"};
UTranslatableText UTranslator::resetText = {"Reset"};
UTranslatableText UTranslator::replaceText = {"Replace"};
UTranslatableText UTranslator::deleteText = {"Delete"};
UTranslatableText UTranslator::removeText = {"Remove"};
UTranslatableText UTranslator::selectAllText = {"Select All"};
UTranslatableText UTranslator::selectNoneText = {"Select None"};

namespace
{

UTranslatableText kGeneralText = {"General"};
UTranslatableText kLanguageText = {"Language"};
UTranslatableText kRestartText = {"You must restart the application for the language switch to take effect."};

constexpr const char* kConfigName = "lang.cfg";
constexpr const char* kTranslationName = "translation.xml";

std::atomic<UTranslator::PreferenceRegistration> gPreferenceRegistration{nullptr};
std::atomic<UTranslator::ConditionRegistration> gConditionRegistration{nullptr};

// Hashes the key alone, so a probe pair built from just a key, as lookup does, reaches the same
// bucket as the stored pair.
uint32_t hashPair(const CmTAssociation<ConstString, ConstString>* pair, uint32_t bucketCount)
{
    return UTranslator::hashKey(pair->key.text, bucketCount);
}

std::string configPath()
{
    return PlatformFolders::getFolder(PlatformFolders::kPreferences) + "/" + kConfigName;
}

// Hands out the one static translator under either identifier; addRef and release do not count, so
// callers cannot end its life.
FUnknown* translatorFactory()
{
    return &UTranslator::get();
}

void registerTranslatorClasses()
{
    FHostClasses::addClass(ITranslator::iid, &translatorFactory);
    FHostClasses::addClass(ITranslator::alternateIid, &translatorFactory);
}

FHostClassRegistrar gRegistrar(&registerTranslatorClasses);
FInitializer gPreferenceHook(&UTranslator::registerLanguagePreference, "UTranslator", nullptr);

}  // namespace

UTranslator::UTranslator() : dictionary(std::make_unique<Dictionary>(kBucketCount))
{
    // Must be set before the first pair goes in, so that storing and finding use the same buckets.
    dictionary->setHashFunction(&hashPair);
}

UTranslator::~UTranslator()
{
    pool.clear();
    fallbacks.reset();
    dictionary.reset();
    loadedResources.clear();
}

UTranslator& UTranslator::get()
{
    static UTranslator translator;
    return translator;
}

// Starts from the first byte, then multiplies by 63 and adds the next byte, reducing modulo
// bucketCount at each step. For "No" and 2048 buckets: 78, then 78 * 63 + 111 = 5025, which leaves
// 929. Only the first 30 bytes count, so longer keys with the same beginning share a bucket. A
// null or empty key, or a count of 0, gives 0.
uint32_t UTranslator::hashKey(const char* key, uint32_t bucketCount)
{
    if (!key || !key[0] || bucketCount == 0)
        return 0;
    // Characters count as signed bytes; the arithmetic wraps at 32 bits.
    uint32_t h = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(key[0]))) % bucketCount;
    for (int32_t i = 1; i < 30 && key[i]; i++)
        h = (h * 63 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(key[i])))) % bucketCount;
    return h;
}

// Only the last block is tried. With 10 bytes left in it, a 20-byte text opens a new block and
// those 10 stay unused. A text longer than kPoolBlockSize gets a block of exactly its own size.
// The vector may move its PoolBlock records as it grows, but the bytes they own stay put, so
// earlier answers keep pointing at their text. text must not be null.
const char* UTranslator::poolString(const char* text)
{
    const size_t length = std::strlen(text) + 1;
    if (pool.empty() || pool.back().size - pool.back().used < length)
    {
        PoolBlock block;
        block.size = std::max<size_t>(kPoolBlockSize, length);
        block.bytes = std::make_unique<char[]>(block.size);
        pool.push_back(std::move(block));
    }
    PoolBlock& block = pool.back();
    char* copy = block.bytes.get() + block.used;
    std::memcpy(copy, text, length);
    block.used += length;
    return copy;
}

// The three identifiers get the same ITranslator pointer. No reference is taken, and an unknown
// identifier clears *object.
int32_t UTranslator::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return -1;
    if (iid == FUnknown::iid || iid == ITranslator::iid || iid == ITranslator::alternateIid)
    {
        *object = static_cast<ITranslator*>(this);
        return 0;
    }
    *object = nullptr;
    return -1;
}

int32_t UTranslator::loadTranslations(const char* text, int32_t length, int32_t* result)
{
    if (result)
        *result = 0;
    // The answer carries success or failure; *result is 0 in both cases.
    return parseText(text, length, false) ? 0 : 1;
}

int32_t UTranslator::copyLanguageCode(char* buffer)
{
    if (buffer)
    {
        const char* code = getLanguageCode();
        std::memcpy(buffer, code, std::strlen(code) + 1);
    }
    return 0;
}

int32_t UTranslator::translate(const char* key, char* buffer, int32_t size)
{
    if (!key || !buffer || size <= 0)
        return 2;
    const char* text = lookup(key);
    // Leaves room for the terminator: with a size of 5, a six-byte text is cut to 4 bytes and a
    // zero.
    const size_t length = std::min(std::strlen(text), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
    return 0;
}

const char* UTranslator::getTranslation(const char* key)
{
    return lookup(key);
}

// Tries the dictionary, then the English pairs, then gives back the caller's own pointer. An
// answer for an unknown key is therefore not a pool copy and lasts only as long as the key passed
// in.
const char* UTranslator::lookup(const char* key)
{
    if (!key)
        return nullptr;
    if (dictionary)
    {
        const Dictionary::Pair* pair = dictionary->find(Dictionary::Pair(ConstString(key)));
        // find reports a missing key by answering the container's default value, so the result is
        // compared with that and not with null.
        if (pair != dictionary->getDefaultValue() && pair->value.text)
            return pair->value.text;
    }
    if (fallbacks)
    {
        const Pairs::Pair* pair = fallbacks->find(Pairs::Pair(ConstString(key)));
        if (pair != fallbacks->getDefaultValue())
            return pair->value.text;
    }
    return key;
}

const char* UTranslator::findKeyForText(const char* text)
{
    if (!text)
        return nullptr;
    if (dictionary)
    {
        for (int32_t b = 0; b < dictionary->getSize(); b++)
            for (auto* node = dictionary->getBucket(b).head; node; node = node->next)
                if (node->value.value.text && std::strcmp(node->value.value.text, text) == 0)
                    return node->value.key.text;
        // An existing dictionary settles the answer, even an empty one; the English pairs are not
        // searched after it.
        return nullptr;
    }
    if (fallbacks)
        for (int32_t i = 0; i < fallbacks->getCount(); i++)
        {
            const Pairs::Pair* pair = fallbacks->at(i);
            if (std::strcmp(pair->value.text, text) == 0)
                return pair->key.text;
        }
    return nullptr;
}

// Copies pointers, not texts. They stay good because the pool keeps its blocks until the
// translator is destroyed, so a snapshot must not outlive its translator or be restored into
// another that may live longer.
UTranslator::Snapshot UTranslator::takeSnapshot() const
{
    Snapshot snapshot;
    for (int32_t i = 0; i < languages.getCount(); i++)
        snapshot.languages.emplace_back(languages.at(i)->key, languages.at(i)->value);
    snapshot.hasDictionary = dictionary != nullptr;
    if (dictionary)
        for (int32_t b = 0; b < dictionary->getSize(); b++)
            for (auto* node = dictionary->getBucket(b).head; node; node = node->next)
                snapshot.dictionary.emplace_back(node->value.key.text, node->value.value.text);
    snapshot.hasFallbacks = fallbacks != nullptr;
    if (fallbacks)
        for (int32_t i = 0; i < fallbacks->getCount(); i++)
            snapshot.fallbacks.emplace_back(fallbacks->at(i)->key.text, fallbacks->at(i)->value.text);
    snapshot.currentCode = currentCode;
    std::memcpy(snapshot.configBuffer, configBuffer, sizeof configBuffer);
    snapshot.loadedResources = loadedResources;
    return snapshot;
}

void UTranslator::restoreSnapshot(const Snapshot& snapshot)
{
    languages.removeAll();
    for (const auto& [code, name] : snapshot.languages)
        languages.add({code, name});
    dictionary.reset();
    if (snapshot.hasDictionary)
    {
        dictionary = std::make_unique<Dictionary>(kBucketCount);
        dictionary->setHashFunction(&hashPair);
        for (const auto& [key, text] : snapshot.dictionary)
            dictionary->add(Dictionary::Pair(ConstString(key), ConstString(text)));
    }
    fallbacks.reset();
    if (snapshot.hasFallbacks)
    {
        fallbacks = std::make_unique<Pairs>(0, 10);
        for (const auto& [key, text] : snapshot.fallbacks)
            fallbacks->add(Pairs::Pair(ConstString(key), ConstString(text)));
    }
    // The current code may point into this translator's own buffer.
    std::memcpy(configBuffer, snapshot.configBuffer, sizeof configBuffer);
    // When the code came from lang.cfg this pointer leads into configBuffer, so the buffer's bytes
    // have to be put back along with it.
    currentCode = snapshot.currentCode;
    loadedResources = snapshot.loadedResources;
}

// currentCode is null until readLanguageConfig has run; up to then the system language stands in
// without being stored.
const char* UTranslator::getLanguageCode()
{
    return currentCode ? currentCode : ULanguageInfo::getLanguageCode(ULanguageInfo::detectSystemLanguage());
}

void UTranslator::loadDictionary()
{
    readLanguageConfig();
    const std::string contents = PlatformFolders::getFolder(PlatformFolders::kBundleContents);
    const std::string file = contents.empty() ? std::string() : contents + "/" + kTranslationName;
    // A file that fails partway leaves its earlier texts in place, and the resource then only
    // fills the gaps, since the first translation of a key wins.
    if (file.empty() || !parseFile(file.c_str(), true))
        parseResource(nullptr, kTranslationName, true);
    selectLanguage();
}

// Points currentCode at the buffer first and replaces it only if the buffer does not end up with
// two characters. The third byte stays 0 as terminator. Only two bytes are read, so a longer file
// counts by its beginning.
void UTranslator::readLanguageConfig()
{
    currentCode = configBuffer;
    configBuffer[0] = configBuffer[1] = configBuffer[2] = 0;
    if (std::FILE* file = std::fopen(configPath().c_str(), "rb"))
    {
        for (int32_t i = 0; i < 2; i++)
        {
            const int c = std::fgetc(file);
            if (c == EOF)
            {
                // A one-byte file must not leave half a code; clearing the first byte makes the
                // length test below fall back to the system language.
                configBuffer[0] = 0;
                break;
            }
            configBuffer[i] = static_cast<char>(c);
        }
        std::fclose(file);
    }
    if (std::strlen(configBuffer) != 2)
        currentCode = ULanguageInfo::getLanguageCode(ULanguageInfo::detectSystemLanguage());
}

// Runs after parsing, since it needs the declared languages. With "fr" in lang.cfg and only "de"
// declared, the dictionary goes, the code becomes the English one, and lookups are answered from
// the English pairs or the key.
void UTranslator::selectLanguage()
{
    const char* code = getLanguageCode();
    bool declared = false;
    for (int32_t i = 0; i < languages.getCount() && !declared; i++)
        declared = std::strncmp(languages.at(i)->key, code, 2) == 0;
    if (!declared)
    {
        dictionary.reset();
        currentCode = ULanguageInfo::getLanguageCode(ULanguageInfo::kEnglish);
    }
    ULanguageInfo::setLanguage(ULanguageInfo::getLanguageIndexFromCode(currentCode));
    if (ULanguageInfo::isDoubleByteLanguage(ULanguageInfo::getLanguage()))
        if (ConditionRegistration registration = gConditionRegistration.load())
            registration("Language:Asia");
}

bool UTranslator::parseText(const char* text, int32_t length, bool addLanguages)
{
    return parseBuffer(text, length, addLanguages);
}

bool UTranslator::parseBuffer(const char* text, int64_t length, bool addLanguages)
{
    // Also turns away an empty text. The upper limit keeps the length within the parser's 32-bit
    // range.
    if (!text || length <= 0 || length > kMaxFileSize)
        return false;
    DictionnaryParser parser(this, text, static_cast<int32_t>(length), addLanguages);
    return parser.parse();
}

bool UTranslator::parseFile(const char* nativePath, bool addLanguages)
{
    if (!nativePath)
        return false;
    std::FILE* file = std::fopen(nativePath, "rb");
    if (!file)
        return false;
    // Read at most one byte past the limit, so a larger file is refused
    // without being read whole.
    std::vector<char> content;
    char chunk[8192];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0 && content.size() <= static_cast<size_t>(kMaxFileSize))
        content.insert(content.end(), chunk, chunk + got);
    std::fclose(file);
    // The length check in parseBuffer refuses both an empty file and one that ran past the limit.
    return parseBuffer(content.data(), static_cast<int64_t>(content.size()), addLanguages);
}

bool UTranslator::parseResource(PlatformBundleRef bundle, const char* name, bool addLanguages)
{
    UResource resource = UResource::UResourceNamed(UResource::kText, name, bundle);
    const int32_t size = resource.getSize();
    if (size <= 0 || size > kMaxFileSize)
        return false;
    FStream* stream = resource.openStream();
    if (!stream)
        return false;
    bool parsed = false;
    // A memory stream is parsed in place, without a copy. Its bytes are reached through the
    // stream, so closing has to wait until parsing is done.
    if (FMemoryStream* memory = cmCast<FMemoryStream>(stream))
        parsed = parseBuffer(reinterpret_cast<const char*>(memory->getData()), memory->getSize(), addLanguages);
    else
    {
        std::vector<char> content(static_cast<size_t>(size));
        if (stream->read(content.data(), size) == size)
            parsed = parseBuffer(content.data(), size, addLanguages);
    }
    if (FFileSystem::instance)
        FFileSystem::instance->closeStream(stream);
    return parsed;
}

// A null identifier switches the once-only check off, and the resource is parsed at each call.
int32_t UTranslator::loadTranslationResource(PlatformBundleRef bundle, const char* name, const char* identifier)
{
    if (identifier &&
        std::find(loadedResources.begin(), loadedResources.end(), std::string(identifier)) != loadedResources.end())
        return 0;
    if (!name || !parseResource(bundle, name, false))
        return 1;
    // Recorded only after a successful parse, so a failed resource can be tried again.
    if (identifier)
        loadedResources.emplace_back(identifier);
    return 0;
}

void UTranslator::addLanguage(const char* code, const char* name)
{
    if (!code || !name)
        return;
    // Two characters decide, as in selectLanguage, so the first name declared for a code stays.
    for (int32_t i = 0; i < languages.getCount(); i++)
        if (std::strncmp(languages.at(i)->key, code, 2) == 0)
            return;
    languages.add({poolString(code), poolString(name)});
}

// Sorts a text by its code: the current language goes to the dictionary, English to the fall-back
// pairs, others are dropped. While "de" is current, "Abbrechen" for "Cancel" is kept as the
// translation and a "fr" text is ignored.
bool UTranslator::addTranslation(const char* key, const char* code, const char* text)
{
    if (!key || !code || !text)
        return false;
    const bool sameAsKey = std::strcmp(text, "=") == 0;
    if (currentCode && std::strcmp(code, currentCode) == 0)
    {
        // selectLanguage removes the dictionary of an undeclared language, and later texts for the
        // current code are then not kept.
        if (!dictionary)
            return false;
        const Dictionary::Pair* existing = dictionary->find(Dictionary::Pair(ConstString(key)));
        // Checked before pooling, so a repeated key uses up no pool space.
        if (existing != dictionary->getDefaultValue())
            return false;
        const char* pooledKey = poolString(key);
        // For "=" key and text share one pool copy.
        const char* pooledText = sameAsKey ? pooledKey : poolString(text);
        return dictionary->add(Dictionary::Pair(ConstString(pooledKey), ConstString(pooledText)));
    }
    const char* english = ULanguageInfo::getLanguageCode(ULanguageInfo::kEnglish);
    if (std::strcmp(code, english) == 0 && (!currentCode || std::strcmp(currentCode, english) != 0))
    {
        // An English text equal to its key adds nothing, because lookup ends with the key anyway.
        if (sameAsKey || std::strcmp(text, key) == 0)
            return false;
        if (!fallbacks)
            fallbacks = std::make_unique<Pairs>(0, 10);
        return fallbacks->add(Pairs::Pair(ConstString(poolString(key)), ConstString(poolString(text))));
    }
    return false;
}

// Leaves currentCode and the loaded texts alone, which is why the note asks for a restart. An
// index outside the declared languages or the language already in use writes nothing.
bool UTranslator::setLanguageChoice(int32_t index)
{
    const char* code = getLanguageCodeAt(index);
    if (!code || std::strcmp(code, getLanguageCode()) == 0)
        return false;
    FNPath path = FNPath::FNPathFromNative(configPath().c_str(), FPath::kFile);
    // The writer reports false for a code under two characters or a short write, so a save counts
    // only with both bytes written.
    const bool written = FSafeSave::saveSafely(path, [code](FStream& stream)
                                               { return std::strlen(code) >= 2 && stream.write(code, 2) == 2; });
    if (written)
        FAlertHook::noteAlert(getTranslatedText(kRestartText));
    return written;
}

bool UTranslator::hasTranslations() const
{
    return dictionary && dictionary->getCount() > 0;
}

const char* UTranslator::getLanguageCodeAt(int32_t index) const
{
    return index >= 0 && index < languages.getCount() ? languages.at(index)->key : nullptr;
}

const char* UTranslator::getLanguageNameAt(int32_t index) const
{
    return index >= 0 && index < languages.getCount() ? languages.at(index)->value : nullptr;
}

int32_t UTranslator::getCurrentLanguageIndex() const
{
    if (currentCode)
        for (int32_t i = 0; i < languages.getCount(); i++)
            if (std::strcmp(languages.at(i)->key, currentCode) == 0)
                return i;
    return 0;
}

UTranslator::PreferenceRegistration UTranslator::setPreferenceRegistration(PreferenceRegistration registration)
{
    return gPreferenceRegistration.exchange(registration);
}

UTranslator::ConditionRegistration UTranslator::setConditionRegistration(ConditionRegistration registration)
{
    return gConditionRegistration.exchange(registration);
}

// Builds the list in the order of the declared languages, so that a list value is also the index
// that getLanguageNameAt and setLanguageChoice take. Without a registration it does nothing and
// still answers true.
bool UTranslator::registerLanguagePreference()
{
    PreferenceRegistration registration = gPreferenceRegistration.load();
    if (!registration)
        return true;
    UTranslator& translator = get();
    CmRef<UStringListValue> list = CmRef<UStringListValue>::adopt(new UStringListValue());
    // This lone entry has value 0, which getCurrentLanguageIndex also answers without languages.
    // Choosing it changes nothing, because no code exists at index 0.
    if (translator.getLanguageCount() == 0)
        list->addString("American English (built-in)");
    for (int32_t i = 0; i < translator.getLanguageCount(); i++)
        list->addString(translator.getLanguageNameAt(i));
    registration(*list, getTranslatedText(kLanguageText), getTranslatedText(kGeneralText), kLanguageTag,
                 &UTranslator::languagePreferenceChanged);
    return true;
}

// Works in both directions: with apply the value's index is stored as the user's choice, otherwise
// the value is set to the language now in use.
void UTranslator::languagePreferenceChanged(UValue& value, int32_t tag, bool apply)
{
    if (tag != kLanguageTag)
        return;
    UTranslator& translator = get();
    if (apply)
        translator.setLanguageChoice(value.getValue());
    else
        value.setValue(translator.getCurrentLanguageIndex());
}
