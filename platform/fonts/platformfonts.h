#pragma once
// The font services of the platform stand-in, on fontconfig and FreeType.
//
// The process keeps one font configuration: the machine's fonts plus every
// folder activated for this process. Activation is process-local (the
// folder's fonts are added to this configuration only). Tests that must not
// depend on the machine's fonts turn the system fonts off, which starts an
// empty configuration that holds only what they activate, and turn them back
// on when done.
//
// Each font face has a stable non-zero id, made from its file's name and its
// face index in the file, so the same file gives the same id in every run.
// Names are UTF-8. Not for the real-time path: every call may read files.

#include <cstdint>
#include <string>
#include <vector>

struct PlatformFontInfo
{
    uint32_t id = 0;
    std::string fullName;  // UTF-8; "" when the face has none
};

// The horizontal metrics of a face at a size of 1 (font units divided by
// units per em). Descent and the underline position lie below the baseline
// and are negative; the italic angle is in degrees (0 for upright faces).
// Stem width and height are 0: the font files do not carry them. Cap height
// and x-height come from the font's tables, else from the tops of "H" and
// "x".
struct PlatformFontMetrics
{
    float ascent = 0;
    float descent = 0;
    float leading = 0;
    float avgAdvanceWidth = 0;
    float maxAdvanceWidth = 0;
    float minLeftSideBearing = 0;
    float minRightSideBearing = 0;
    float stemWidth = 0;
    float stemHeight = 0;
    float capHeight = 0;
    float xHeight = 0;
    float italicAngle = 0;
    float underlinePosition = 0;
    float underlineThickness = 0;
};

class PlatformFonts
{
public:
    // Adds every font in folder to this process's configuration. False when
    // the folder does not exist or fontconfig refuses it.
    static bool activateFolder(const char* folder);

    // Every face of the configuration, one entry per id, machine fonts first
    // then activated ones, each in the order fontconfig lists them.
    static std::vector<PlatformFontInfo> listFonts();

    // The metrics of the face of id; false (metrics zero) for an unknown id
    // or an unreadable file.
    static bool getHorizontalMetrics(uint32_t id, PlatformFontMetrics& metrics);

    // The face that stands for the family of that name (compared ignoring
    // ASCII case, any of a face's family names counting): its upright face
    // of the weight nearest to regular, the first such in listing order.
    // 0 when no face of the configuration belongs to such a family.
    static uint32_t findFamily(const char* name);

    // The name of the user interface's font.
    static const char* getUIFontName();

    // The installed face that stands in for a face name the machine lacks
    // ("Lucida Grande" -> "DejaVu Sans", ...), compared ignoring ASCII case;
    // null when the name has no alias.
    static const char* findAlias(const char* name);

    // On: the machine's fonts are part of the configuration (the default).
    // Each call forgets the configuration and the activated folders; the
    // next use builds a fresh one.
    static void setSystemFontsIncluded(bool included);
};
