#pragma once
// The skin element table: 92 entries {element name, node factory, base
// element}. An entry's index is its element id: nodes report it and compiled
// node lists store it, so the order of the table is part of every stored
// compiled description. Names compare exactly (case-sensitive).
//
// An entry without a factory has a name but no node can be made for it
// ("fontresource", "brush", "pen", and the elements whose node classes are
// not part of the program yet); the reader skips such elements.

#include <cstdint>

class FTagNode;

using SkinNodeFactory = FTagNode* (*)();

struct SkinElementEntry
{
    const char* name;
    SkinNodeFactory factory;  // null: no node can be made
    int32_t baseId;           // the element base class's id; -1 for none
};

// The ids that code names directly.
namespace SkinElement
{
enum : int32_t
{
    kUnknown = 0,
    kComment = 1,
    kSkin = 2,
    kHeader = 3,
    kInfo = 4,
    kInclude = 5,
    kResources = 6,
    kBitmap = 8,
    kFilmStrip = 9,
    kDynamicBitmap = 10,
    kThemeBitmap = 11,
    kCollection = 12,
    kSection = 13,
    kCursor = 14,
    kAnimation = 15,
    kShape = 18,
    kPreset = 20,
    kScheme = 21,
    kColor = 22,
    kSize = 23,
    kTranslations = 26,
    kScripts = 27,
    kScript = 28,
    kDefinitions = 29,
    kDefine = 30,
    kCustomSettings = 31,
    kTemplates = 34,
    kFrame = 35,
    kRow = 36,
    kCol = 37,
    kFont = 38,
    kVariant = 39,
    kController = 40,
    kSeparated = 41,
    kProperty = 42,
    kFor = 43,
    kSet = 44,
    kView = 45,
    kTemplate = 46,
    kControl = 47,
    kAlign = 48,
    kAlternative = 49,
    kButton = 50,
    kHelpButton = 51,
    kSwitch = 52,
    kCheckBox = 53,
    kRadioButton = 54,
    kRadioGroup = 55,
    kScrollBar = 56,
    kSlider = 57,
    kKnob = 58,
    kTextDisplay = 59,
    kEdit = 60,
    kValueBox = 61,
    kRationalBox = 62,
    kUpDownBox = 63,
    kOptionMenu = 64,
    kOptionToggle = 65,
    kBitmapText = 66,
    kImage = 67,
    kLabel = 68,
    kTextView = 69,
    kExpandable = 70,
    kRowColumn = 71,
    kRack = 72,
    kBitmapScale = 73,
    kBitmapDisplay = 74,
    kDecor = 75,
    kMultiPane = 76,
    kListBox = 77,
    kProgressBar = 78,
    kBitmapRadioButton = 79,
    kGraphics = 80,
    kLink = 81,
    kCustomView = 82,
    kScrollDisplay = 83,
    kTextEditor = 84,
    kPathSelector = 85,
    kMatrix = 86,
    kColumns = 87,
    kColumn = 88,
    kExtensible = 89,
    kHoverPad = 90,
    kSizeHandle = 91,
};
}

constexpr int32_t kSkinElementCount = 92;

// The entries 0..91, then one with a null name that ends the table.
extern const SkinElementEntry skinElementTable[kSkinElementCount + 1];

// The id of the entry whose name equals name exactly; -1 when none.
int32_t findElementId(const char* name);
// The entry's name; null outside 0..91.
const char* getElementName(int32_t elementId);
// A new node of the entry's class; null outside 0..91 or without a factory.
FTagNode* createTagNode(int32_t elementId);
// True when kindId is 0, elementId itself or an element base class of it.
bool isElementKindOf(int32_t elementId, int32_t kindId);
