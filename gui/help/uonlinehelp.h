#pragma once
// UOnlineHelp: the program's help object. It maps help topics (the short
// words that windows, dialogs and buttons carry) to pages of the bundle's
// help book, read once from "Contents/Help/help map.txt", and opens the
// printed manuals (PDF files in "Contents/documentation").
//
// The object exists only after the first loadHelpMap; until then every help
// request does nothing. The shut-down hook "UOnlineHelp" releases it.
//
// The help map is 8-bit text read byte by byte:
//   - a line ends at CR or LF (each alone ends a line); spaces and line ends
//     at a line start are skipped;
//   - "//" starts a comment up to the line end;
//   - "<name>" is a section header; sections count 0, 1, 2... in file order
//     and every later value gets the prefix "[n]" of the last header; text
//     after the ">" is read as a new line;
//   - any other line is "key: value"; runs of spaces are kept only inside a
//     key or value; a key seen again keeps its first value; a ":" inside a
//     value ends the reading (the entries before it stay);
//   - keys and values are cut at kMaxTextLength bytes.
// Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/object/cmobject.h"
#include "base/text/ulanguageinfo.h"

class FFileType;

class UOnlineHelp : public CmObject
{
    CM_DECLARE_CLASS(UOnlineHelp, CmObject)
public:
    static constexpr int32_t kMaxTextLength = 255;

    UOnlineHelp() = default;
    UOnlineHelp(const UOnlineHelp& other) = default;

    // The help object, or null before the first load.
    static UOnlineHelp* get();

    // Registers the bundle's help book, makes the help object when missing
    // and reads the help map, replacing the topics (sections keep adding
    // up). True when the map was read to its end; false when it could not
    // be opened or a value held a ":".
    static bool loadHelpMap();

    // Opens the help viewer at the topic's page: "pgs/" + the page of its
    // section. Without an entry, "toc" opens the book's start page and
    // "index" opens nothing; both answer true. With shift, option and
    // command held the topic itself is shown as text. Without any section
    // the user is told the manual is missing (false).
    bool showTopic(const char* topic);
    // The help book showTopic opens: with a bundle (its Contents folder is
    // known) the bundle's Info.plist value "CFBundleHelpBookName", false
    // without it; without a bundle the application title followed by
    // " Help", false when that is no ASCII text.
    static bool getHelpBookName(std::string& out);

    // Opens "documentation/<name>_<language>.pdf" of the bundle, or
    // "<name>.pdf" for US English and when the language's file is missing.
    // False (and the user is told) when neither exists.
    static bool openDocumentation(const char* name);
    static void reportMissingDocument(const char* nativePath);

    // The stored value of a topic, or null.
    const char* findTopic(const char* topic) const;
    int32_t getTopicCount() const { return static_cast<int32_t>(topics.size()); }
    int32_t getSectionCount() const { return static_cast<int32_t>(sections.size()); }
    const char* getSectionName(int32_t index) const;
    // The "Help" folder the map was read from ("" before a read).
    const std::string& getHelpFolder() const { return helpFolder; }

    // The shut-down hook: releases the help object. True.
    static bool releaseHelp();

    static const char* const kMissingManualText;

    // The manuals' file type: "PDF File", Mac type "PDF ", extensions and
    // MIME type "pdf".
    static const FFileType& getPdfFileType();

    // The shown texts, each translated the first time it is read: the
    // default caption of the help controls ("Help") and the message of a
    // missing manual (kMissingManualText).
    static UTranslatableText helpText;
    static UTranslatableText missingManualText;

private:
    friend class HelpMapReader;

    std::string helpFolder;
    std::map<std::string, std::string> topics;
    std::vector<std::string> sections;
};
