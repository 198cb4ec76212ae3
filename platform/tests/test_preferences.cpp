// The preference store and the property-list reader and writer under it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/preferences/plistvalue.h"
#include "platform/preferences/preferencestore.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace fs = std::filesystem;
using orv::PlistValue;
using orv::PreferenceHost;
using orv::PreferenceStore;
using orv::PreferenceUser;
using orvtest::ScopedEnv;
using orvtest::TempFolder;

namespace
{

// User and host scope used in nearly every call below. The two stay fixed because the data under
// test lives in one file per domain; the one read made with other scopes finds the same keys.
constexpr auto kAny = PreferenceUser::Any;
constexpr auto kHost = PreferenceHost::Current;

// Reads in binary mode, so the bytes compared are exactly those on disk. A file that cannot be
// opened yields an empty string, so a missing file and an empty one look alike to the caller.
std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces whatever the file held. The unnamed stream is destroyed at the end of the statement,
// which flushes and closes the file before the caller goes on to read it. A failed write is not
// reported.
void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The exact bytes the writer must put before the root value, so any change to its layout has to be
// made here too. It ends just after the opening plist tag; a document built on it must add its own
// value and closing tag.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                            "<plist version=\"1.0\">\n";

}  // namespace

TEST(PlistValue, ReadsEveryKindWithReferencesCdataAndComments)
{
    // The prologue packs in several things the reader must step over: a byte order mark, a CRLF, a
    // comment before the DOCTYPE, and an internal subset. The entity value there holds a quoted
    // ">", so a reader that ended the DOCTYPE at the first ">" would stop too early.
    const std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<!-- note -->\n"
                            "<!DOCTYPE plist PUBLIC \"-//x//EN\" \"x.dtd\" [ <!ENTITY a \">\"> ]>\n"
                            "<plist version='1.0'>\n"
                            "<dict>\n"
                            "  <key>Name</key><string>a &amp; b &lt;&gt;&quot;&apos; &#233;&#x1F600;</string>\n"
                            "  <key>Lines</key><string>one\r\ntwo\rthree<![CDATA[<&>]]><!-- gone --></string>\n"
                            "  <key>Empty</key><string/>\n"
                            "  <key/><integer>42</integer>\n"
                            "  <key>List</key><array><real>1.5</real><true/><false></false><data>AAE=</data>"
                            "<date>2001-01-01T00:00:00Z</date><dict/></array>\n"
                            "  <key>Name</key><string>later</string>\n"
                            "</dict>\n"
                            "</plist>\n";
    PlistValue root;
    std::string error;
    ASSERT_EQ(PlistValue::parseXml(xml, root, &error), 0) << error;
    ASSERT_EQ(root.kind, PlistValue::Kind::Dictionary);
    // Both "Name" entries are counted: the reader keeps duplicates in document order instead of
    // merging them. That is why entry 0 still holds the first text while find() returns the later
    // one.
    ASSERT_EQ(root.entries.size(), 6u);
    // The numeric references become UTF-8: &#233; is U+00E9, bytes C3 A9, and &#x1F600; is
    // U+1F600, the four bytes F0 9F 98 80.
    EXPECT_EQ(root.entries[0].second.text, "a & b <>\"' \xC3\xA9\xF0\x9F\x98\x80");
    // XML line-end rules turn both CRLF and a lone CR into one LF. The CDATA text is taken
    // literally and joined to the text before it, and the comment adds nothing.
    EXPECT_EQ(root.find("Lines")->text, "one\ntwo\nthree<&>");
    EXPECT_EQ(root.find("Empty")->kind, PlistValue::Kind::String);
    EXPECT_EQ(root.find("Empty")->text, "");
    // An empty key element is a real key, the empty string. It is found like any other, whereas an
    // absent key gives a null pointer. Number text is kept as written, not converted.
    EXPECT_EQ(root.find("")->kind, PlistValue::Kind::Integer);
    EXPECT_EQ(root.find("")->text, "42");
    EXPECT_EQ(root.find("Name")->text, "later");  // the later of two equal keys
    const PlistValue& list = *root.find("List");
    ASSERT_EQ(list.items.size(), 6u);
    // Kinds in the order of the array's elements. The two Booleans cover the self-closing form and
    // the start and end tag pair; their text is the element's name.
    const PlistValue::Kind kinds[] = {PlistValue::Kind::Real, PlistValue::Kind::Boolean, PlistValue::Kind::Boolean,
                                      PlistValue::Kind::Data, PlistValue::Kind::Date,    PlistValue::Kind::Dictionary};
    for (std::size_t i = 0; i < list.items.size(); ++i)
        EXPECT_EQ(list.items[i].kind, kinds[i]);
    EXPECT_EQ(list.items[1].text, "true");
    EXPECT_EQ(list.items[2].text, "false");
    EXPECT_EQ(root.find("Missing"), nullptr);
}

TEST(PlistValue, RefusesMalformedDocumentsAndLeavesTheValueAlone)
{
    // 200 nested arrays, each closed correctly, so the depth is the only ground for refusing this
    // document. Without a limit, a parser that recurses would use stack in proportion to its
    // input.
    std::string deep = kHeader;
    for (int i = 0; i < 200; ++i)
        deep += "<array>";
    for (int i = 0; i < 200; ++i)
        deep += "</array>";
    deep += "</plist>";
    // Cases about the root itself spell out the whole document; most others follow the valid
    // header, so the fault lies in the part shown. Boundary values: 0x110000 is one past the last
    // code point, C0 AF is an overlong form of "/", and ED A0 80 encodes the surrogate U+D800.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty document", ""},
        {"no plist root", "<dict></dict>"},
        {"empty plist", "<plist/>"},
        {"truncated", kHeader + "<dict><key>a</key><string>b"},
        {"truncated tag", kHeader + "<dict><key>a</key><str"},
        {"mismatched end", kHeader + "<dict><key>a</key><string>b</key></dict></plist>"},
        {"unknown entity", kHeader + "<string>&nbsp;</string></plist>"},
        {"unterminated reference", kHeader + "<string>&amp</string></plist>"},
        {"reference to a control", kHeader + "<string>&#1;</string></plist>"},
        {"reference out of range", kHeader + "<string>&#x110000;</string></plist>"},
        {"unknown element", kHeader + "<set/></plist>"},
        {"element inside string", kHeader + "<string>a<b/></string></plist>"},
        {"text inside dict", kHeader + "<dict>x<key>a</key><string/></dict></plist>"},
        {"value where key belongs", kHeader + "<dict><string>a</string></dict></plist>"},
        {"key without value", kHeader + "<dict><key>a</key></dict></plist>"},
        {"two root values", kHeader + "<string/><string/></plist>"},
        {"text after the document", kHeader + "<string/></plist>x"},
        {"invalid UTF-8", kHeader + "<string>\xC3\x28</string></plist>"},
        {"overlong UTF-8", kHeader + "<string>\xC0\xAF</string></plist>"},
        {"encoded surrogate", kHeader + "<string>\xED\xA0\x80</string></plist>"},
        {"raw control byte", kHeader + "<string>\x01</string></plist>"},
        {"unquoted attribute", "<plist version=1.0><string/></plist>"},
        {"unterminated comment", kHeader + "<!-- <string/></plist>"},
        {"nested too deeply", deep},
    };
    for (const auto& [name, xml] : cases)
    {
        // The marker text shows whether a failed parse wrote to its output. Some cases fail only
        // after a key and value have been read, so the parser must not hand over a partial result.
        PlistValue value;
        value.text = "untouched";
        std::string error;
        EXPECT_EQ(PlistValue::parseXml(xml, value, &error), 2) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_EQ(value.text, "untouched") << name;
    }
}

TEST(PlistValue, WritesAFixedLayoutThatReadsBackExactly)
{
    // Entries are indented by one tab, the dictionary itself by none, and the text ends with a
    // newline. An empty dictionary shrinks to one self-closing tag.
    EXPECT_EQ(PlistValue::xmlForStringDictionary({{"a", "b"}}),
              kHeader + "<dict>\n\t<key>a</key>\n\t<string>b</string>\n</dict>\n</plist>\n");
    EXPECT_EQ(PlistValue::xmlForStringDictionary({}), kHeader + "<dict/>\n</plist>\n");

    // Texts that break when written carelessly: markup characters, "]]>", and line ends. A CR
    // written raw would come back as LF under the rule checked in the first test, so the writer
    // has to emit it in a form that survives reading.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"&<>\"'", "]]> and </string>"},
        {"line\r\nends\rand\ttabs\n", "  spaces kept  "},
        {"\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80", ""},
        {"", "empty key"},
    };
    PlistValue back;
    std::string error;
    ASSERT_EQ(PlistValue::parseXml(PlistValue::xmlForStringDictionary(pairs), back, &error), 0) << error;
    ASSERT_EQ(back.entries.size(), pairs.size());
    // Comparing by index also checks the order: the writer keeps the pairs as given and does not
    // sort them.
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        EXPECT_EQ(back.entries[i].first, pairs[i].first);
        EXPECT_EQ(back.entries[i].second.kind, PlistValue::Kind::String);
        EXPECT_EQ(back.entries[i].second.text, pairs[i].second);
    }
}

TEST(PlistValue, TellsTextThatXmlAllows)
{
    // The samples sit on both sides of each limit: U+10FFFF passes and F4 90 80 80, which would be
    // U+110000, fails; U+FFFD passes and U+FFFE fails. The NUL case needs the counted constructor,
    // since the literal "\0" would become an empty string, which is allowed.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"plain / path", true},
        {"\t\n\r", true},
        {"\xC3\xA9\xEF\xBF\xBD\xF4\x8F\xBF\xBF", true},  // U+00E9, U+FFFD, U+10FFFF
        {std::string(1, '\0'), false},
        {"\x1F", false},
        {"\xEF\xBF\xBE", false},      // U+FFFE
        {"\xEF\xBF\xBF", false},      // U+FFFF
        {"\xED\xBF\xBF", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xE2\x82", false},          // cut short
        {"\xFF", false},
    };
    for (const auto& [text, allowed] : cases)
    {
        // The sample is printed in escaped form because several are not valid UTF-8 or hold
        // control bytes.
        EXPECT_EQ(PlistValue::isXmlText(text), allowed) << testing::PrintToString(text);
    }
}

TEST(PreferenceStore, WritesOneFlatDictionaryPerDomainOnSynchronize)
{
    TempFolder temp;
    // Neither of these two folders exists yet, so synchronising must create the whole chain before
    // it can write.
    const fs::path root = temp.path() / "config" / "nested";
    PreferenceStore store(root.string());
    const fs::path file = root / "com.example.app.plist";
    EXPECT_EQ(store.pathForDomain("com.example.app"), file.string());

    // The keys are set in reverse order on purpose: the file and the key list below both show
    // "/dest/a" before "/dest/b", so the store sorts them.
    ASSERT_EQ(store.setValue("/dest/b", "/dest/b", "com.example.app", kAny, kHost), 0);
    ASSERT_EQ(store.setValue("/dest/a & <x>", "/dest/a & <x>", "com.example.app", kAny, kHost), 0);
    std::string value;
    // The store answers from its pending values, so a reader of the same store sees a change
    // before it reaches the disk.
    EXPECT_EQ(store.copyValue("/dest/b", "com.example.app", kAny, kHost, value), 0);
    EXPECT_EQ(value, "/dest/b");
    EXPECT_FALSE(fs::exists(file));  // nothing is written before synchronising

    std::string error;
    ASSERT_EQ(store.synchronize("com.example.app", kAny, kHost, &error), 0) << error;
    EXPECT_EQ(readBytes(file), kHeader + "<dict>\n"
                                         "\t<key>/dest/a &amp; &lt;x&gt;</key>\n"
                                         "\t<string>/dest/a &amp; &lt;x&gt;</string>\n"
                                         "\t<key>/dest/b</key>\n"
                                         "\t<string>/dest/b</string>\n"
                                         "</dict>\n"
                                         "</plist>\n");
    // No temporary file stays beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);

    // A new store has no pending or loaded values, so what it returns must come from the file.
    PreferenceStore reader(root.string());
    std::vector<std::string> keys;
    // The file was written for any user on the current host but is read here for the current user
    // on any host. Both combinations must reach the same data.
    ASSERT_EQ(reader.copyKeyList("com.example.app", PreferenceUser::Current, PreferenceHost::Any, keys), 0);
    EXPECT_EQ(keys, (std::vector<std::string>{"/dest/a & <x>", "/dest/b"}));
    // Status 1 means the key is absent, as distinct from the codes for bad arguments and
    // unreadable files.
    EXPECT_EQ(reader.copyValue("/missing", "com.example.app", kAny, kHost, value), 1);
    // A domain without a file counts as empty, not as an error. The vector still holds two keys
    // from the call above, so the store must clear it.
    EXPECT_EQ(reader.copyKeyList("other.domain", kAny, kHost, keys), 0);
    EXPECT_TRUE(keys.empty());
}

TEST(PreferenceStore, SynchronizeMergesWhatOtherWritersStored)
{
    TempFolder temp;
    // Two stores on one folder stand in for two programs that share a domain, each with its own
    // view of the file.
    PreferenceStore first(temp.path().string());
    PreferenceStore second(temp.path().string());
    const std::string domain = "shared";
    std::string value;

    ASSERT_EQ(first.setValue("one", "1", domain, kAny, kHost), 0);
    ASSERT_EQ(first.synchronize(domain, kAny, kHost), 0);
    ASSERT_EQ(second.setValue("two", "2", domain, kAny, kHost), 0);
    // This replaces a value the other store has already written; for the same key, the writer that
    // synchronises last wins.
    ASSERT_EQ(second.setValue("one", "first", domain, kAny, kHost), 0);
    ASSERT_EQ(second.synchronize(domain, kAny, kHost), 0);

    EXPECT_EQ(first.copyValue("two", domain, kAny, kHost, value), 1);  // not re-read yet
    // Only "three" is pending in the first store now. Its synchronisation must re-read the file
    // and apply just that change; writing its whole old view would lose "two" and turn "one" back
    // to "1".
    ASSERT_EQ(first.setValue("three", "3", domain, kAny, kHost), 0);
    ASSERT_EQ(first.synchronize(domain, kAny, kHost), 0);

    PreferenceStore reader(temp.path().string());
    const std::vector<std::pair<std::string, std::string>> expected = {{"one", "first"}, {"three", "3"}, {"two", "2"}};
    for (const auto& [key, text] : expected)
    {
        ASSERT_EQ(reader.copyValue(key, domain, kAny, kHost, value), 0) << key;
        EXPECT_EQ(value, text);
    }
}

// A removed key is gone for the store's readers at once and from the file
// with the next synchronisation; setting it again brings it back.
TEST(PreferenceStore, RemovesKeysOnSynchronize)
{
    TempFolder temp;
    PreferenceStore store(temp.path().string());
    const std::string domain = "shared";
    std::string value;
    std::vector<std::string> keys;
    for (const char* key : {"one", "two", "three"})
        ASSERT_EQ(store.setValue(key, key, domain, kAny, kHost), 0);
    ASSERT_EQ(store.synchronize(domain, kAny, kHost), 0);

    // The first removal reports 0. The second finds the key already gone and reports 1, although
    // the file still holds it until the next synchronisation.
    EXPECT_EQ(store.removeValue("one", domain, kAny, kHost), 0);
    EXPECT_EQ(store.removeValue("one", domain, kAny, kHost), 1);
    EXPECT_EQ(store.removeValue("none", domain, kAny, kHost), 1);
    // This key never reaches the file: it is set and removed while pending, and the removal still
    // counts as successful.
    ASSERT_EQ(store.setValue("four", "4", domain, kAny, kHost), 0);
    EXPECT_EQ(store.removeValue("four", domain, kAny, kHost), 0);
    // Removing and then setting one key leaves only the later change in force, so "three" survives
    // with the new value "3".
    ASSERT_EQ(store.removeValue("three", domain, kAny, kHost), 0);
    ASSERT_EQ(store.setValue("three", "3", domain, kAny, kHost), 0);
    EXPECT_EQ(store.copyValue("one", domain, kAny, kHost, value), 1);
    ASSERT_EQ(store.copyKeyList(domain, kAny, kHost, keys), 0);
    EXPECT_EQ(keys, (std::vector<std::string>{"three", "two"}));
    // A domain that cannot name a file is refused with status 2, before the question of whether
    // the key exists.
    EXPECT_EQ(store.removeValue("x", "a/b", kAny, kHost), 2);

    // The merge with the file must carry removals as well as new values; otherwise "one" would
    // return from the copy on disk.
    ASSERT_EQ(store.synchronize(domain, kAny, kHost), 0);
    PreferenceStore reader(temp.path().string());
    ASSERT_EQ(reader.copyKeyList(domain, kAny, kHost, keys), 0);
    EXPECT_EQ(keys, (std::vector<std::string>{"three", "two"}));
    ASSERT_EQ(reader.copyValue("three", domain, kAny, kHost, value), 0);
    EXPECT_EQ(value, "3");
}

TEST(PreferenceStore, NeverOverwritesAFileItCannotRead)
{
    // The last two cases are well-formed property lists that the store still cannot hold, since it
    // keeps a flat dictionary of strings. Taking them for empty would destroy their content at the
    // next write.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not XML", "garbage \x01"},
        {"truncated", kHeader + "<dict><key>a</key>"},
        {"not a dictionary", kHeader + "<array/></plist>"},
        {"a value that is not a string", kHeader + "<dict><key>n</key><integer>1</integer>"
                                                   "</dict></plist>"},
    };
    for (const auto& [name, bytes] : cases)
    {
        TempFolder temp;
        const fs::path file = temp.path() / "broken.plist";
        writeBytes(file, bytes);
        PreferenceStore store(temp.path().string());
        std::string value;
        std::string error;
        // In the last case the key "n" does exist, yet one value that is not a string makes the
        // whole file unreadable, with status 4.
        EXPECT_EQ(store.copyValue("n", "broken", kAny, kHost, value, &error), 4) << name;
        EXPECT_NE(error.find(file.string()), std::string::npos) << name << ": " << error;
        // Setting a value only records it, so it succeeds even though the file could not be read;
        // the failure shows when synchronising.
        ASSERT_EQ(store.setValue("k", "v", "broken", kAny, kHost), 0) << name;
        EXPECT_EQ(store.synchronize("broken", kAny, kHost), 4) << name;
        EXPECT_EQ(readBytes(file), bytes) << name;
        // One entry in the folder means the failed attempt left no temporary file behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1) << name;

        // Once the file is mended, the pending value is written after all.
        fs::remove(file);
        // Removing the file is the mending here, as a missing file counts as empty. The value set
        // above must have stayed pending through the failed attempt.
        EXPECT_EQ(store.synchronize("broken", kAny, kHost), 0) << name;
        EXPECT_EQ(PreferenceStore(temp.path().string()).copyValue("k", "broken", kAny, kHost, value), 0) << name;
    }
}

TEST(PreferenceStore, RefusesInvalidDomainsKeysAndValues)
{
    TempFolder temp;
    PreferenceStore store(temp.path().string());
    struct Case
    {
        std::string domain, key, value;
    };
    // The domain becomes part of a file name, so separators, dot names and NUL are out. Keys and
    // values must be text XML can carry: \x01 is valid UTF-8 but still refused. The explicit
    // length of 3 keeps the NUL inside the domain.
    const std::vector<Case> cases = {
        {"", "k", "v"},
        {"a/b", "k", "v"},
        {".", "k", "v"},
        {"..", "k", "v"},
        {std::string("a\0b", 3), "k", "v"},
        {"good", "\xFF", "v"},
        {"good", "k", "\x01"},
        {"good", "\xEF\xBF\xBE", "v"},
        {"good", "k", std::string(1, '\0')},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(store.setValue(c.key, c.value, c.domain, kAny, kHost, &error), 2)
            << testing::PrintToString(c.domain) << " " << testing::PrintToString(c.key);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(store.synchronize("..", kAny, kHost), 2);
    EXPECT_EQ(store.pathForDomain("a/b"), "");
    // The refused pairs for "good" must not stay pending. With nothing to write, synchronising
    // succeeds and creates no file, so the folder remains empty.
    EXPECT_EQ(store.synchronize("good", kAny, kHost), 0);
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST(PreferenceStore, FindsTheUserConfigurationFolder)
{
    struct Case
    {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    // Only an absolute XDG_CONFIG_HOME counts. An empty, absent or relative one falls back to
    // .config under HOME, as the XDG base directory rules ask.
    const std::vector<Case> cases = {
        {"/x/config", "/home/u", "/x/config"},
        {"", "/home/u", "/home/u/.config"},
        {std::nullopt, "/home/u", "/home/u/.config"},
        {"relative/config", "/home/u", "/home/u/.config"},
    };
    for (const Case& c : cases)
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(PreferenceStore::userConfigRoot(), c.expected);
        // A store made without a root uses the same folder, so the first case gives
        // /x/config/d.plist. Only the path is formed; the folder need not exist.
        EXPECT_EQ(PreferenceStore().pathForDomain("d"), c.expected + "/d.plist");
    }
}

TEST(PreferenceStore, ReportsARootItCannotUse)
{
    TempFolder temp;
    writeBytes(temp.path() / "file", "x");
    // The root lies beneath a regular file, so its folder can never be created. The value is still
    // accepted, and the error comes from synchronising; the check leaves the exact code open.
    PreferenceStore store((temp.path() / "file" / "config").string());
    ASSERT_EQ(store.setValue("k", "v", "d", kAny, kHost), 0);
    std::string error;
    EXPECT_NE(store.synchronize("d", kAny, kHost, &error), 0);
    EXPECT_NE(error.find("file"), std::string::npos) << error;
    EXPECT_EQ(readBytes(temp.path() / "file"), "x");
}
