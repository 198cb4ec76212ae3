/*
 * Turns category and sub-category numbers into display names by scanning two constant tables, each
 * closed by a row with id -2. User names live in a separate static array, which getSubCategoryName
 * consults before the table and setUserSubCategoryName fills. The array has no lock, so setting
 * and reading names must not overlap on different threads. Returned pointers refer to static
 * storage and are not to be freed.
 */
#include "engine/categories/patchcategorynames.h"

#include <cstring>

namespace
{

// In both tables id is the category. A sub-category row does not store its own number, so
// inserting or moving a row within its category renumbers the ones after it, and with them the
// meaning of stored pairs.
struct CategoryRow
{
    int16_t id;
    const char* name;
    const char* shortName;
};

// Ends with id -2.
const CategoryRow kCategories[] = {
    {-1, "All", "All"},         {0, "-", "-"},
    {1, "Favorites", "FAV"},    {2, "Accordion", "ACD"},
    {3, "Bass", "BS"},          {4, "Brass", "BRS"},
    {5, "Chrom. Perc.", "CPc"}, {6, "Combination", "CBM"},
    {7, "Drum&Perc", "DRM"},    {8, "Ethnic", "ETH"},
    {9, "Guitar", "GIT"},       {10, "Keyboard", "KEY"},
    {11, "MusicalFX", "MFX"},   {12, "Organ", "ORG"},
    {13, "Piano", "PNO"},       {14, "SoundFX", "SFX"},
    {15, "Strings", "STR"},     {16, "Synth Comp", "Sco"},
    {17, "Synth Lead", "Sld"},  {18, "Synth Pad", "Spd"},
    {19, "Vocal", "VOX"},       {20, "WoodWind", "WOD"},
    {-2, nullptr, nullptr},
};

// A sub-category number is the row's position among its category's rows.
// Ends with id -2.
const CategoryRow kSubCategories[] = {
    {1, "Favorite", "Fav"},
    {1, "Loops", "LPs"},
    {1, "Fav 1", "Fv1"},
    {1, "Fav 2", "Fv2"},
    {1, "Fav 3", "Fv3"},
    {1, "Fav 4", "Fv4"},
    {1, "Fav 5", "Fv5"},
    {3, "Favorite", "Fav"},
    {3, "Loops", "LPs"},
    {3, "A.Bass", "Abs"},
    {3, "E.Bass", "Ebs"},
    {3, "Synth.B", "Sbs"},
    {12, "Favorite", "Fav"},
    {12, "Loops", "LPs"},
    {12, "Electric", "Elc"},
    {12, "Pipe", "Pip"},
    {13, "Favorite", "Fav"},
    {13, "Loops", "LPs"},
    {13, "A.Piano", "Ap"},
    {13, "E.Grand", "Egr"},
    {10, "Favorite", "Fav"},
    {10, "Loops", "LPs"},
    {10, "Clavi", "Clv"},
    {10, "E.Piano", "Ep"},
    {10, "Harpsichord", "Hrp"},
    {9, "Favorite", "Fav"},
    {9, "Loops", "LPs"},
    {9, "A.Guitar", "Agt"},
    {9, "Dist.Guitar", "Dgt"},
    {9, "E.Guitar", "Egt"},
    {9, "Ethnic", "Eth"},
    {9, "Plucked", "Plk"},
    {20, "Favorite", "Fav"},
    {20, "Loops", "LPs"},
    {20, "Bassoon", "Bsn"},
    {20, "Clarinet", "Cla"},
    {20, "E.Horn", "Ehn"},
    {20, "Ethnic", "Eth"},
    {20, "Flute", "Flu"},
    {20, "Oboe", "Obo"},
    {20, "Saxophone", "Sax"},
    {7, "Favorite", "Fav"},
    {7, "Loops", "LPs"},
    {7, "DrumElectric", "DrE"},
    {7, "DrumKits", "DrK"},
    {7, "DrumMenues", "DrM"},
    {7, "Percussion", "Prc"},
    {7, "BassDrum", "Bd"},
    {7, "SnareDrum", "Sn"},
    {7, "Toms", "Tom"},
    {7, "HiHats", "HH"},
    {7, "Cymbals", "Cym"},
    {7, "Loops2", "LP2"},
    {7, "Loops3", "LP3"},
    {14, "Favorite", "Fav"},
    {14, "Loops", "LPs"},
    {14, "Nature", "Nat"},
    {14, "Synth", "Syn"},
    {11, "Favorite", "Fav"},
    {11, "Loops", "LPs"},
    {11, "Hit&Stab", "Hit"},
    {11, "Motion", "Mot"},
    {6, "Favorite", "Fav"},
    {6, "Loops", "LPs"},
    {6, "Seq", "Seq"},
    {6, "Split", "Spl"},
    {19, "Favorite", "Fav"},
    {19, "Loops", "LPs"},
    {19, "Adlibs", "Adl"},
    {19, "Choir", "Cho"},
    {19, "FX", "Fx"},
    {19, "Spoken", "Spk"},
    {2, "Favorite", "Fav"},
    {2, "Loops", "LPs"},
    {2, "Accordion", "Acd"},
    {2, "Harmonica", "Hrm"},
    {8, "Favorite", "Fav"},
    {8, "Loops", "LPs"},
    {0, "-", "-"},
    {5, "Favorite", "Fav"},
    {5, "Loops", "LPs"},
    {5, "Bell", "Bel"},
    {5, "Mallet", "Mlt"},
    {5, "Percussion", "Prc"},
    {5, "Timpani", "Tim"},
    {17, "Favorite", "Fav"},
    {17, "Loops", "LPs"},
    {17, "Hard", "Hrd"},
    {17, "Soft", "Sft"},
    {18, "Favorite", "Fav"},
    {18, "Loops", "LPs"},
    {18, "Choir", "Cho"},
    {18, "Bright", "Bri"},
    {18, "Moving", "Mov"},
    {18, "Soft", "Sft"},
    {18, "Soundscape", "Ssc"},
    {16, "Favorite", "Fav"},
    {16, "Loops", "LPs"},
    {16, "Hard", "Hrd"},
    {16, "Pulsating", "Pul"},
    {16, "Soft", "Sft"},
    {16, "SynPoly", "Spl"},
    {16, "Techno Synth", "Tsy"},
    {15, "Favorite", "Fav"},
    {15, "Loops", "LPs"},
    {15, "Bass", "Bas"},
    {15, "Cello", "Cel"},
    {15, "Ensemble", "Ens"},
    {15, "Viola", "Vio"},
    {15, "Violin", "Vln"},
    {15, "Synth", "Syn"},
    {4, "Favorite", "Fav"},
    {4, "Loops", "LPs"},
    {4, "FrenchHorn", "Fho"},
    {4, "Section", "Sec"},
    {4, "Synth", "Syn"},
    {4, "Trombone", "Trb"},
    {4, "Trumpet", "Trp"},
    {4, "Tuba", "Tub"},
    {-2, nullptr, nullptr},
};

// Also sets the range of sub-categories that can be renamed: 2 up to 2 + 5 - 1 = 6.
constexpr int32_t kUserSlotCount = 5;
// Includes the terminating 0, which leaves 127 characters.
constexpr int32_t kUserNameSize = 128;
// Zero-filled at start, so a slot reads as empty and the table's name applies until the user sets
// one.
char userNames[kUserSlotCount][kUserNameSize] = {};

}  // namespace

const char* getCategoryName(CategoryPair pair, bool shortForm)
{
    // The end marker is tested before the comparison, so asking for category -2 gives null and not
    // the marker's row.
    for (const CategoryRow* row = kCategories; row->id != -2; ++row)
    {
        if (row->id == pair.category)
            return shortForm ? row->shortName : row->name;
    }
    return nullptr;
}

const char* getSubCategoryName(CategoryPair pair, bool shortForm)
{
    // Answered before the category is looked at, so even an unknown category gives "All" here.
    if (pair.subCategory == -1)
        return "All";
    // Sub-category 2 uses slot 0 and 6 uses slot 4. A user's name has no short variant, so
    // shortForm has no effect on it. The pointer leads into the slot itself: a later
    // setUserSubCategoryName changes the text behind it.
    if (pair.category == 1 && pair.subCategory >= 2 && pair.subCategory < 2 + kUserSlotCount &&
        userNames[pair.subCategory - 2][0] != '\0')
        return userNames[pair.subCategory - 2];
    // Counts only rows of the wanted category, so the rows of one category need not be adjacent.
    // For category 3, sub-category 2, "Favorite" is 0, "Loops" is 1 and "A.Bass" is the match.
    int32_t position = 0;
    for (const CategoryRow* row = kSubCategories; row->id != -2; ++row)
    {
        if (row->id != pair.category)
            continue;
        // The increment must happen on a mismatch too, or the count would stay at 0. A negative
        // number other than -1 matches nothing and ends in null.
        if (position++ == pair.subCategory)
            return shortForm ? row->shortName : row->name;
    }
    return nullptr;
}

void setUserSubCategoryName(int32_t slot, const char* text)
{
    // The unsigned conversion lets one comparison refuse negative slots as well: -1 becomes 65535.
    const uint16_t index = uint16_t(slot);
    if (index >= kUserSlotCount || !text)
        return;
    // Stops at 127, so the terminator written below stays inside the slot. Longer text is cut, and
    // empty text brings back the table's name.
    const size_t length = ::strnlen(text, kUserNameSize - 1);
    std::memcpy(userNames[index], text, length);
    userNames[index][length] = '\0';
}
