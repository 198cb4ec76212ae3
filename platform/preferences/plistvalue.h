#pragma once

// One value of an XML property list, with a bounded reader for whole
// documents and a writer for the flat string dictionaries that the
// preference store keeps. Standard library only.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv
{

class PlistValue
{
public:
    enum class Kind
    {
        String,
        Dictionary,
        Array,
        Integer,
        Real,
        Boolean,
        Data,
        Date
    };

    // Documents larger than this are refused before they are read.
    static constexpr std::size_t kMaxDocumentBytes = 64u * 1024u * 1024u;
    // Dictionaries and arrays nest at most this deep.
    static constexpr int kMaxDepth = 128;

    // The members are made in the source file, where PlistValue is complete:
    // inline, they would instantiate the entries' pair type while the class is
    // still being defined, which libstdc++'s checks reject under clang.
    PlistValue();
    PlistValue(const PlistValue& other);
    PlistValue(PlistValue&& other) noexcept;
    PlistValue& operator=(const PlistValue& other);
    PlistValue& operator=(PlistValue&& other) noexcept;
    ~PlistValue();

    Kind kind = Kind::String;
    // String: the text. Integer, Real, Data, Date: the element's text as
    // written. Boolean: "true" or "false".
    std::string text;
    // Dictionary entries in document order. A key given twice keeps both;
    // find() returns the later one.
    std::vector<std::pair<std::string, PlistValue>> entries;
    // Array items in document order.
    std::vector<PlistValue> items;

    // The value under key in a dictionary, or nullptr.
    const PlistValue* find(std::string_view key) const;

    // Reads a whole document: optional declaration, doctype, comments, and a
    // <plist> element holding exactly one value. Returns 0 and fills out, or 2
    // with a short reason in *error for any malformed or oversized document;
    // out is left unchanged then.
    static int parseXml(std::string_view xml, PlistValue& out, std::string* error = nullptr);

    // A complete document holding one <dict> of <key>/<string> pairs, in the
    // order given. Every text must pass isXmlText().
    static std::string xmlForStringDictionary(const std::vector<std::pair<std::string, std::string>>& pairs);

    // True when text is valid UTF-8 made only of characters that XML 1.0
    // allows (tab, line feed, carriage return and everything from U+0020 up,
    // except surrogates, U+FFFE and U+FFFF).
    static bool isXmlText(std::string_view text);
};

}  // namespace orv
