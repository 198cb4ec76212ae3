#pragma once
// UTranslator: the translations of the user-interface texts into one
// language. Every text is written in English in the program and that text
// is its key; lookup answers the translation, else an English text the
// files give for the key, else the key itself.
//
// The language is the code stored in lang.cfg in the preferences folder
// (two characters, nothing else), else the system language's code. The
// dictionary comes from translation.xml in the bundle's Contents folder,
// else from the bundle resource of that name, and from later translation
// texts, which only add: the first translation of a key wins. Every text
// the translator keeps is copied into its string pool, whose blocks never
// move, so answers stay valid while the translator lives.
//
// The process-wide translator (get) is also a host class under both of
// ITranslator's identifiers.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/containers/arrays/cmassociationarray.h"
#include "base/containers/dictionaries/cmthashdictionary.h"
#include "base/containers/dictionaries/conststring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/language/itranslator.h"
#include "platform/modules/platformbundle.h"

class UValue;
class UStringListValue;

class UTranslator : public ITranslator
{
public:
    using Dictionary = CmTHashDictionary<ConstString, ConstString>;
    using Pairs = CmAssociationArray<ConstString, ConstString>;

    static constexpr int32_t kBucketCount = 2048;
    static constexpr int32_t kPoolBlockSize = 40960;
    // Translation files larger than this are refused unread.
    static constexpr int64_t kMaxFileSize = 16 * 1024 * 1024;
    // The preference value's tag.
    static constexpr int32_t kLanguageTag = 1000;

    UTranslator();
    virtual ~UTranslator();
    UTranslator(const UTranslator&) = delete;
    UTranslator& operator=(const UTranslator&) = delete;

    // The process-wide translator.
    static UTranslator& get();

    // ----- FUnknown: a translator is not reference counted -------------------
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }

    // ----- ITranslator --------------------------------------------------------
    int32_t loadTranslations(const char* text, int32_t length, int32_t* result) override;
    int32_t getVersion() override { return 3; }
    int32_t copyLanguageCode(char* buffer) override;
    int32_t translate(const char* key, char* buffer, int32_t size) override;

    // The lookup result; null for a null key.
    virtual const char* getTranslation(const char* key);
    // Parses the text resource name of bundle (null: the program's) without
    // adding languages, once per identifier: 0 when done now or before, 1
    // on failure.
    virtual int32_t loadTranslationResource(PlatformBundleRef bundle, const char* name, const char* identifier);

    // The translation, else the first English text the files give for key,
    // else key; null for null.
    const char* lookup(const char* key);
    // The key whose kept text is text (the dictionary's in bucket order,
    // else, without a dictionary, the English pairs'); null when none.
    const char* findKeyForText(const char* text);
    // The current code, before loading the system language's.
    const char* getLanguageCode();

    // The start-up load: lang.cfg, translation.xml, then selectLanguage.
    // The stand-alone application runs it (UApplication::run) before the
    // start-up hooks; the plug-in never does.
    void loadDictionary();
    // The current code from lang.cfg; the system language's code when the
    // file does not hold exactly two non-zero bytes.
    void readLanguageConfig();
    // Drops the dictionary and takes "us" when no declared language has the
    // current code's first two characters; then sets the chosen UI language
    // and, for a double-byte one, the skin condition "Language:Asia".
    void selectLanguage();

    bool parseText(const char* text, int32_t length, bool addLanguages);
    bool parseFile(const char* nativePath, bool addLanguages);
    bool parseResource(PlatformBundleRef bundle, const char* name, bool addLanguages);

    // Called by the parser. A language whose code's first two characters are
    // already declared is ignored. A text for the current code goes into the
    // dictionary unless the key has one ("=" stands for the key); an English
    // ("us") text that differs from its key becomes a fall-back pair. True
    // when the text was kept.
    void addLanguage(const char* code, const char* name);
    bool addTranslation(const char* key, const char* code, const char* text);

    // The user picked the declared language at index. When its code differs
    // from the current one, lang.cfg gets the two code characters (safely
    // saved) and, once written, the restart note is shown. True when the
    // file was written; false when nothing was to be done or it could not be.
    bool setLanguageChoice(int32_t index);

    bool hasTranslations() const;
    int32_t getLanguageCount() const { return languages.getCount(); }
    const char* getLanguageCodeAt(int32_t index) const;
    const char* getLanguageNameAt(int32_t index) const;
    // The first declared language whose code equals the current code; 0 when
    // none does.
    int32_t getCurrentLanguageIndex() const;

    // The dictionary's bucket of a key.
    static uint32_t hashKey(const char* key, uint32_t bucketCount);
    // Copies text into the pool; the copy lives as long as the translator.
    const char* poolString(const char* text);

    // ----- registrations of the layers above ----------------------------------
    // The preference manager's: the language preference (a list value of the
    // language names, its name, group and tag, and the change callback).
    using PreferenceChanged = void (*)(UValue& value, int32_t tag, bool apply);
    using PreferenceRegistration = void (*)(UStringListValue& list, const char* name, const char* group, int32_t tag,
                                            PreferenceChanged changed);
    // Adds a true skin condition; the stand-alone start-up installs the one
    // that adds it to the shared skin builder.
    using ConditionRegistration = void (*)(const char* condition);
    // Each returns the registration it replaces; null removes it.
    static PreferenceRegistration setPreferenceRegistration(PreferenceRegistration registration);
    static ConditionRegistration setConditionRegistration(ConditionRegistration registration);
    // The "UTranslator" start-up hook: offers the language preference.
    static bool registerLanguagePreference();
    // The preference's change callback (on the process-wide translator).
    static void languagePreferenceChanged(UValue& value, int32_t tag, bool apply);

    // ----- keeping and putting back what it holds ----------------------------
    // The declared languages, the texts (dictionary and English pairs), the
    // current code and the resources read, as taken from one translator.
    struct Snapshot
    {
        using Texts = std::vector<std::pair<const char*, const char*>>;
        Texts languages;
        bool hasDictionary = false;
        Texts dictionary;
        bool hasFallbacks = false;
        Texts fallbacks;
        const char* currentCode = nullptr;
        char configBuffer[3] = {};
        std::vector<std::string> loadedResources;
    };
    Snapshot takeSnapshot() const;
    // Puts back what this translator held when the snapshot was taken: texts
    // loaded since are dropped (a test that loads texts of its own into the
    // process-wide translator leaves it as it found it). The pooled copies
    // stay until the translator goes, so answers given before stay valid.
    void restoreSnapshot(const Snapshot& snapshot);

    // Shared records of the alerts and dialogs.
    static UTranslatableText yesText, noText, cancelText, okText, continueText, saveText, applyText, resetText,
        replaceText, deleteText, removeText, selectAllText, selectNoneText;

private:
    bool parseBuffer(const char* text, int64_t length, bool addLanguages);

    CmAssociationArray<const char*, const char*> languages{0, 10};
    std::unique_ptr<Dictionary> dictionary;
    std::unique_ptr<Pairs> fallbacks;
    const char* currentCode = nullptr;
    char configBuffer[3] = {};
    std::vector<std::string> loadedResources;
    struct PoolBlock
    {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };
    std::vector<PoolBlock> pool;
};
