/*
 * Finds installed faces through fontconfig and reads their measures through FreeType. One
 * configuration is built on first use and shared under stateMutex; a generation number rises when
 * it is built or gains a folder, so holders of older objects can tell. Faces are known by a 32-bit
 * id hashed from file name and face index, and a lookup by id walks the loaded patterns and hashes
 * them again. setSystemFontsIncluded only drops the configuration; the next function that needs it
 * builds the new one.
 */
#include "platform/fonts/platformfonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/fonts/fontconfigstate.h"

namespace
{

// Guards the three variables below. It is not recursive: code that holds it uses
// currentConfigLocked, since acquireConfig, getGeneration and copyPattern lock it themselves.
std::mutex stateMutex;
FcConfig* config = nullptr;
bool systemFontsIncluded = true;
uint32_t generation = 0;

FcConfig* buildConfig()
{
    if (systemFontsIncluded)
        return FcInitLoadConfigAndFonts();
    // An empty configuration: no font folders, so only activated folders
    // provide fonts. It keeps its caches where the system's configuration
    // does.
    static const char kCacheOnly[] = "<fontconfig><cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>";
    FcConfig* empty = FcConfigCreate();
    if (empty && (!FcConfigParseAndLoadFromMemory(empty, reinterpret_cast<const FcChar8*>(kCacheOnly), FcTrue) ||
                  !FcConfigBuildFonts(empty)))
    {
        FcConfigDestroy(empty);
        return nullptr;
    }
    return empty;
}

// The caller holds stateMutex. A failed build leaves config null, so the next call tries again.
FcConfig* currentConfigLocked()
{
    if (!config)
    {
        config = buildConfig();
        ++generation;
    }
    return config;
}

// FNV-1a over the file's name (not its folder) and the face index.
uint32_t makeFontId(const char* file, int index)
{
    const char* slash = std::strrchr(file, '/');
    const char* name = slash ? slash + 1 : file;
    uint32_t hash = 2166136261u;
    auto mix = [&hash](unsigned char byte)
    {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (const char* c = name; *c; ++c)
        mix(static_cast<unsigned char>(*c));
    // The zero byte marks the end of the name, and the index follows lowest byte first, so the id
    // does not depend on the machine's byte order.
    mix(0);
    for (int shift = 0; shift < 32; shift += 8)
        mix(static_cast<unsigned char>(uint32_t(index) >> shift));
    // 0 stands for "no font" in findFamily, so a hash of 0 is moved to 1.
    return hash != 0 ? hash : 1;
}

// Leaves id alone and returns false for a pattern without a file; a missing index counts as 0. The
// file string belongs to the pattern and is not freed.
bool patternId(FcPattern* pattern, uint32_t& id)
{
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || !file)
        return false;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    id = makeFontId(reinterpret_cast<const char*>(file), index);
    return true;
}

// The English full name when there is one, else the first full name, else
// the family name.
std::string patternFullName(FcPattern* pattern)
{
    FcChar8* name = nullptr;
    // The two lists run in parallel: entry i of the languages belongs to entry i of the names.
    // With the languages "ja" and "en" the name at index 1 is returned.
    for (int i = 0; FcPatternGetString(pattern, FC_FULLNAMELANG, i, &name) == FcResultMatch; ++i)
    {
        FcChar8* candidate = nullptr;
        if (std::strcmp(reinterpret_cast<const char*>(name), "en") == 0 &&
            FcPatternGetString(pattern, FC_FULLNAME, i, &candidate) == FcResultMatch)
            return reinterpret_cast<const char*>(candidate);
    }
    if (FcPatternGetString(pattern, FC_FULLNAME, 0, &name) == FcResultMatch ||
        FcPatternGetString(pattern, FC_FAMILY, 0, &name) == FcResultMatch)
        return reinterpret_cast<const char*>(name);
    return {};
}

// visit returns false to stop the whole walk, true to go on. System fonts come before activated
// ones, so a search that stops at the first match prefers them. Callers hold stateMutex, which
// keeps the configuration from being dropped meanwhile.
template<class Visit>
void forEachPattern(FcConfig* fonts, Visit visit)
{
    for (FcSetName setName : {FcSetSystem, FcSetApplication})
    {
        FcFontSet* set = FcConfigGetFonts(fonts, setName);
        for (int i = 0; set && i < set->nfont; ++i)
            if (!visit(set->fonts[i]))
                return;
    }
}

bool isFolder(const char* path)
{
    struct stat info;
    return path && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Folds ASCII letters only; other bytes must match exactly. The last comparison rejects a mere
// prefix, such as "Arial" against "Arial Black".
bool equalsIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
    {
        const char ca = (*a >= 'A' && *a <= 'Z') ? char(*a + 32) : *a;
        const char cb = (*b >= 'A' && *b <= 'Z') ? char(*b + 32) : *b;
        if (ca != cb)
            return false;
    }
    return *a == *b;
}

// Face names of the Mac user interface that no Linux machine has, with the
// installed face drawn in their place. The standard fonts' faces are among
// them (Geneva, Courier, Times Roman, Symbol), so that each standard font
// draws with a face the machine has; no face here has the symbol font's own
// character set, DejaVu Sans carries the Greek and mathematical letters.
constexpr struct
{
    const char* name;
    const char* alias;
} kAliases[] = {
    {"Lucida Grande", "DejaVu Sans"},    {"Monaco", "DejaVu Sans Mono"}, {"Helvetica", "Liberation Sans"},
    {"Arial", "Liberation Sans"},        {"Times", "Liberation Serif"},  {"Osaka", "IPA Gothic"},
    {"Charcoal", "DejaVu Sans"},         {"Geneva", "DejaVu Sans"},      {"Courier", "DejaVu Sans Mono"},
    {"Times Roman", "Liberation Serif"}, {"Symbol", "DejaVu Sans"},
};

// Turns font units into a fraction of the em: 1536 of 2048 gives 0.75. unitsPerEm must not be 0,
// which getHorizontalMetrics checks first.
float perEm(FT_Long value, FT_UShort unitsPerEm)
{
    return float(value) / float(unitsPerEm);
}

// The top of a letter's outline in font units (0 when the face lacks it):
// the cap height from "H" and the x-height from "x" for fonts whose tables
// do not state them.
FT_Long letterTop(FT_Face face, FT_ULong letter)
{
    const FT_UInt glyph = FT_Get_Char_Index(face, letter);
    // Glyph 0 is the missing glyph. FT_LOAD_NO_SCALE keeps the outline in font units and needs no
    // size set on the face.
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0)
        return 0;
    return face->glyph->metrics.horiBearingY;
}

}  // namespace

namespace fontconfigstate
{

FcConfig* acquireConfig()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    FcConfig* current = currentConfigLocked();
    // The added reference keeps the configuration alive for the caller after
    // setSystemFontsIncluded has released the one held here.
    if (current)
        FcConfigReference(current);
    return current;
}

uint32_t getGeneration()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    currentConfigLocked();
    return generation;
}

FcPattern* copyPattern(uint32_t id)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    FcConfig* current = currentConfigLocked();
    FcPattern* found = nullptr;
    if (current)
        forEachPattern(current,
                       [&](FcPattern* pattern)
                       {
                           uint32_t patternFontId = 0;
                           // A copy is returned because the pattern itself belongs to the
                           // configuration, which may be destroyed once the lock is released.
                           if (patternId(pattern, patternFontId) && patternFontId == id)
                               found = FcPatternDuplicate(pattern);
                           return found == nullptr;
                       });
    return found;
}

}  // namespace fontconfigstate

bool PlatformFonts::activateFolder(const char* folder)
{
    if (!isFolder(folder))
        return false;
    std::lock_guard<std::mutex> lock(stateMutex);
    FcConfig* current = currentConfigLocked();
    if (!current || !FcConfigAppFontAddDir(current, reinterpret_cast<const FcChar8*>(folder)))
        return false;
    // Objects made on the configuration before now lack the new fonts.
    ++generation;
    return true;
}

std::vector<PlatformFontInfo> PlatformFonts::listFonts()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    std::vector<PlatformFontInfo> fonts;
    FcConfig* current = currentConfigLocked();
    if (!current)
        return fonts;
    std::unordered_set<uint32_t> seen;
    forEachPattern(current,
                   [&](FcPattern* pattern)
                   {
                       PlatformFontInfo info;
                       // insert reports false for an id already seen, so of two files with the
                       // same name and index in different folders only the first is listed.
                       if (patternId(pattern, info.id) && seen.insert(info.id).second)
                       {
                           info.fullName = patternFullName(pattern);
                           fonts.push_back(std::move(info));
                       }
                       return true;
                   });
    return fonts;
}

bool PlatformFonts::getHorizontalMetrics(uint32_t id, PlatformFontMetrics& metrics)
{
    metrics = PlatformFontMetrics{};
    // copyPattern takes stateMutex itself, so it must not be held here; the copy lets the font
    // file be read without the lock.
    FcPattern* pattern = fontconfigstate::copyPattern(id);
    if (!pattern)
        return false;
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetString(pattern, FC_FILE, 0, &file);
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);

    bool read = false;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Each step runs only if the one before succeeded; the cleanup below releases whatever was
    // opened. file points into pattern, which is therefore destroyed last.
    if (file && FT_Init_FreeType(&library) == 0 &&
        FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0 && face->units_per_EM > 0)
    {
        const FT_UShort em = face->units_per_EM;
        metrics.ascent = perEm(face->ascender, em);
        metrics.descent = perEm(face->descender, em);
        // The descender is negative below the baseline: with height 2450, ascender 1900 and
        // descender -500 the leading is 2450 - 2400 = 50 units.
        metrics.leading = perEm(face->height - (face->ascender - face->descender), em);
        metrics.maxAdvanceWidth = perEm(face->max_advance_width, em);
        metrics.underlinePosition = perEm(face->underline_position, em);
        metrics.underlineThickness = perEm(face->underline_thickness, em);
        if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA)))
        {
            metrics.minLeftSideBearing = perEm(hhea->min_Left_Side_Bearing, em);
            metrics.minRightSideBearing = perEm(hhea->min_Right_Side_Bearing, em);
        }
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
        {
            metrics.avgAdvanceWidth = perEm(os2->xAvgCharWidth, em);
            // The two height fields exist from version 2 of the OS/2 table on; a height still 0 is
            // measured from a letter below.
            if (os2->version >= 2)
            {
                metrics.capHeight = perEm(os2->sCapHeight, em);
                metrics.xHeight = perEm(os2->sxHeight, em);
            }
        }
        if (metrics.capHeight == 0)
            metrics.capHeight = perEm(letterTop(face, 'H'), em);
        if (metrics.xHeight == 0)
            metrics.xHeight = perEm(letterTop(face, 'x'), em);
        // The angle is 16.16 fixed point: a stored -786432 gives -12 degrees.
        if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
            metrics.italicAngle = float(post->italicAngle) / 65536.0f;
        read = true;
    }
    if (face)
        FT_Done_Face(face);
    if (library)
        FT_Done_FreeType(library);
    FcPatternDestroy(pattern);
    return read;
}

uint32_t PlatformFonts::findFamily(const char* name)
{
    if (!name || !*name)
        return 0;
    std::lock_guard<std::mutex> lock(stateMutex);
    FcConfig* current = currentConfigLocked();
    uint32_t best = 0;
    int bestDistance = 0;
    if (current)
        forEachPattern(
            current,
            [&](FcPattern* pattern)
            {
                bool member = false;
                FcChar8* family = nullptr;
                for (int i = 0; !member && FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i)
                    member = equalsIgnoringCase(reinterpret_cast<const char*>(family), name);
                uint32_t id = 0;
                if (!member || !patternId(pattern, id))
                    return true;
                // Distance from a regular upright face: the weight's
                // distance, and a slanted face after every upright one.
                int weight = FC_WEIGHT_REGULAR;
                int slant = FC_SLANT_ROMAN;
                FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
                FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
                // Smaller is better. With regular at 80 and bold at 200, an upright bold face
                // scores 120 and a regular italic 1000, so the upright one wins.
                const int distance = std::abs(weight - FC_WEIGHT_REGULAR) + (slant != FC_SLANT_ROMAN ? 1000 : 0);
                if (!best || distance < bestDistance)
                {
                    best = id;
                    bestDistance = distance;
                }
                return true;
            });
    return best;
}

const char* PlatformFonts::getUIFontName()
{
    return "Lucida Grande";
}

const char* PlatformFonts::findAlias(const char* name)
{
    if (!name)
        return nullptr;
    for (const auto& alias : kAliases)
        if (equalsIgnoringCase(name, alias.name))
            return alias.alias;
    return nullptr;
}

void PlatformFonts::setSystemFontsIncluded(bool included)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // Only the reference held here is released; callers of acquireConfig keep theirs. Folders
    // activated so far go with the old configuration.
    if (config)
        FcConfigDestroy(config);
    config = nullptr;
    systemFontsIncluded = included;
}
