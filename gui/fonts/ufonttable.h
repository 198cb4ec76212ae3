#pragma once
// UFontTable: the process-wide registry of fonts. On first use it activates
// the bundle's "fonts" folder for this process, lists every font the
// platform knows by its full name (in the program's text encoding), keeps
// them sorted by name and picks the user interface's standard font. It
// turns font names into platform font ids, keeps a list of used fonts and
// fills font menus.

#include <cstdint>
#include <vector>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/fonts/ufontdesc.h"
#include "platform/fonts/platformfonts.h"

class UStringListValue;

// Decides which fonts a font list shows.
class UFontFilter
{
public:
    virtual ~UFontFilter() = default;
    virtual bool acceptFont(const UFontDesc& font) = 0;
};

class UFontTable : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UFontTable, CmObject)
public:
    // Names are cut to fit this buffer (a terminator included).
    static constexpr int32_t kNameBufferSize = 1024;

    // The entries of fonts (UTF-8 names), in platform order; defaultName is
    // the name of the standard font.
    UFontTable(const std::vector<PlatformFontInfo>& fonts, const char* defaultName);
    ~UFontTable() override;
    UFontTable(const UFontTable&) = delete;
    UFontTable& operator=(const UFontTable&) = delete;
    // Not cloned: null.
    CmObject* clone() const override { return nullptr; }

    // The table, built on first use from the platform's fonts after the
    // bundle's "fonts" folder was activated.
    static UFontTable* instance();
    // Deletes the table; the next instance() builds a new one. True.
    static bool destroyInstance();

    // The standard font, or null when there are no fonts.
    UFontDesc* getStandardFont() const { return standardFont; }
    // The entry of that name: equal ignoring case, else the first entry (in
    // sorted order) whose whole name occurs in name ignoring case, else the
    // same two passes for the platform's alias of name; null when none.
    UFontDesc* findFont(const char* name) const;
    // The platform face id that stands for the font family of that name
    // (program encoding, compared ignoring case); 0 when the platform knows
    // no such family. Full names are findFont's: a family need not be one.
    uint32_t findFamily(const char* name) const;
    // The index of the first entry of exactly that name; -1 for none or for
    // a null or empty name.
    int32_t indexOfFont(const char* name) const;
    int32_t getFontCount() const { return int32_t(fonts.size()); }
    UFontDesc* getFontAt(int32_t index) const;
    // When the action's category is "Text Font", the entry named like the
    // action; else null.
    UFontDesc* findSchemeFont(CmObject* action) const;

    // Registers a font as used (by name): the table's entry of that name,
    // or a new entry of id 0. Announces change 1 when the entry joins the
    // list. Answers its index in the used list; 0 for an empty name.
    int16_t addUsedFont(const UFont& font);
    int16_t addUsedFont(const char* name);
    bool isUsedFontNamed(int16_t index, const char* name) const;
    int32_t getUsedFontCount() const { return int32_t(usedFonts.size()); }
    UFontDesc* getUsedFont(int16_t index) const;
    bool clearUsedFonts();

    // Appends the used fonts that the table holds, then "~-~" when the list
    // holds two names or more, then every font in sorted order; a filter
    // (when given) decides which fonts go in. True.
    bool fillFontList(UStringListValue& list, UFontFilter* filter) const;

private:
    void addFonts(const std::vector<PlatformFontInfo>& platformFonts, const char* defaultName);
    UFontDesc* findByName(const char* name) const;

    std::vector<CmRef<UFontDesc>> fonts;
    std::vector<CmRef<UFontDesc>> usedFonts;
    UFontDesc* standardFont = nullptr;
};
