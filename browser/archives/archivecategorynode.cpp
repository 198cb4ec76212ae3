/*
 * Turns a packed category number into a named, iconed leaf of the content tree and decides whether
 * a filter lets it through. The constructor fixes the name once, while the icon is looked up on
 * request in a table shared by all nodes. isAcceptedBy only gathers the filter's settings; the
 * decision itself is in the static acceptsCategory, which needs no node.
 */
#include "browser/archives/archivecategorynode.h"

#include <vector>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "browser/contentnodes/contentnodehost.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/nodes/browsernodefilter.h"
#include "engine/categories/patchcategorynames.h"
#include "gui/bitmaps/ubitmap.h"

CM_DEFINE_CLASS(ArchiveCategoryNode, BrowserNode)

namespace
{
UTranslatableText archiveCategoryNoneText{"(No category)"};
UTranslatableText archiveCategoryUnknownFormat{"? Unknown Category: %d,%d"};

// The icons of the main categories by number, filled on first use from the
// skin ("category." + the category's short name).
std::vector<CmRef<UBitmap>>& archiveCategoryIcons()
{
    static std::vector<CmRef<UBitmap>> icons;
    if (icons.empty())
    {
        // Numbers are walked from 0 up to the first one without a name, and one entry is pushed
        // for each, so the index into the table equals the main category number.
        for (int16_t number = 0;; number++)
        {
            const char* shortName = getCategoryName(CategoryPair{number, 0}, true);
            if (!shortName)
                break;
            FString name;
            name.printf("category.%s", shortName);
            icons.push_back(CmRef<UBitmap>::retain(contentnode::skinIcon(name.text())));
        }
    }
    return icons;
}
}  // namespace

ArchiveCategoryNode::ArchiveCategoryNode(BrowserNode* parent, int32_t categ) : BrowserNode(parent, ""), categ(categ)
{
    setChildDepth(kLeaf);
    if (categ == 0)
    {
        setName(getTranslatedText(archiveCategoryNoneText));
        return;
    }
    // For example, 131075 (0x00020003) splits into category 2 and subcategory 3.
    const CategoryPair pair{int16_t(categ >> 16), int16_t(categ & 0xFFFF)};
    const char* categoryName = getCategoryName(pair, false);
    const char* subCategoryName = getSubCategoryName(pair, false);
    FString name;
    if (categoryName && subCategoryName)
        name.printf("%s - %s", categoryName, subCategoryName);
    else
        name.printf(getTranslatedText(archiveCategoryUnknownFormat), int32_t(pair.category), int32_t(pair.subCategory));
    setName(name.text());
}

UBitmap* ArchiveCategoryNode::getIcon()
{
    const std::vector<CmRef<UBitmap>>& icons = archiveCategoryIcons();
    const int32_t main = categ >> 16;
    // categ is signed and may hold an unknown category, so both ends are checked before indexing.
    return main >= 0 && main < int32_t(icons.size()) ? icons[size_t(main)].get() : nullptr;
}

bool ArchiveCategoryNode::acceptsCategory(int32_t categ, int16_t category, int16_t subCategory, bool showsPrograms)
{
    if (category < 0)
        return showsPrograms;
    // 64 bits are needed for the upper bound below: for category 32767, base + 65536 is
    // 2147483648, one more than an int32_t holds.
    const int64_t base = int64_t(category) << 16;
    if (subCategory >= 0)
        return categ == base + subCategory;
    return categ >= base && categ < base + 65536;
}

bool ArchiveCategoryNode::isAcceptedBy(BrowserNodeFilter& filter)
{
    // Starting at -1 means "no category chosen", so values the filter leaves alone lead to the
    // showsPrograms branch.
    int16_t category = -1;
    int16_t subCategory = -1;
    filter.getCategoryFilter(category, subCategory);
    return acceptsCategory(categ, category, subCategory, filter.isFileTypeEnabled(browserfiletypes::effectProgram()));
}
