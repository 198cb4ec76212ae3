/*
 * Decides for one node at a time whether the browser shows it: nodes without a file pass, then the
 * file type is checked, then the category. Bank programs are the exception, as they go on to the
 * category check even without a path. The setters store the choice and announce it through
 * changed.
 */
#include "browser/importbrowser/importnodefilter.h"

#include "base/filetypes/ffiletype.h"
#include "base/object/cmref.h"
#include "browser/archives/archiveroot.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/icategorynode.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS(ImportNodeFilter, BrowserNodeFilter)

namespace
{

// The program of a bank: it has no file of its own, yet is filtered by
// category.
constexpr const char* kBankProgramClass = "VstPatchProgramNode";

}  // namespace

bool ImportNodeFilter::accepts(BrowserNode* node)
{
    if (!node)
        return true;
    FPath* path = node->getPath();
    if (!path || !path->isFile())
    {
        if (!node->isClass(kBankProgramClass))
            return true;
        if (!path)
            return acceptsCategoryOf(node);
    }
    FFileType& type = path->getFileType();
    if (!isFileTypeEnabled(type))
        return false;
    // Comes after the type check, so a bank passes whatever the category, but only while its type
    // is enabled.
    if (type.isEqual(browserfiletypes::effectBank()))
        return true;
    return acceptsCategoryOf(node);
}

bool ImportNodeFilter::acceptsCategoryOf(BrowserNode* node)
{
    // Without a category the subcategory is ignored: -1 with 5 accepts whatever gets here.
    if (category < 0)
        return true;
    if (CmRef<ICategoryNode> categoryNode = cmQuery<ICategoryNode>(node))
    {
        int16_t nodeCategory = 0;
        int16_t nodeSubCategory = 0;
        const bool known = categoryNode->getCategory(nodeCategory, nodeSubCategory);
        // With category 3 and subcategory -1, a node stored as 3/7 passes; with subcategory 5 it
        // fails, as does a node whose category is not known.
        return known && nodeCategory == category && (subCategory < 0 || subCategory == nodeSubCategory);
    }
    return node->isClass("ArchiveRoot") && static_cast<ArchiveRoot*>(node)->hasCategory(category, subCategory);
}

void ImportNodeFilter::setCategory(int16_t newCategory, int16_t newSubCategory)
{
    category = newCategory;
    subCategory = newSubCategory;
    changed(0);
}

void ImportNodeFilter::setSubCategory(int16_t newSubCategory)
{
    subCategory = newSubCategory;
    changed(0);
}
