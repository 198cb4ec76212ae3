#pragma once
// ArchiveCategoryNode: one program category of the content, as a leaf of
// the content tree. categ holds the main category in its high 16 bits and
// the subcategory in its low 16 bits; 0 means no category.
//
// The node is named "(No category)" for 0, "<category> - <subcategory>"
// when both names are known, else "? Unknown Category: <main>,<sub>". Its
// icon is the skin bitmap "category.<short name>" of its main category.
//
// Main (GUI) thread only.

#include <cstdint>

#include "browser/nodes/browsernode.h"

class ArchiveCategoryNode : public BrowserNode
{
    CM_DECLARE_CLASS(ArchiveCategoryNode, BrowserNode)
public:
    ArchiveCategoryNode() = default;
    ArchiveCategoryNode(BrowserNode* parent, int32_t categ);
    ArchiveCategoryNode(const ArchiveCategoryNode& other) = default;
    ~ArchiveCategoryNode() override = default;

    bool canHaveChildren() override { return false; }
    UBitmap* getIcon() override;
    // By the filter's category (c) and subcategory (s): for c < 0 when the
    // filter shows programs ("fxp"); for s >= 0 when categ is exactly
    // (c << 16) + s; otherwise when categ lies in [c << 16, (c << 16) + 65536).
    bool isAcceptedBy(BrowserNodeFilter& filter) override;

    // The filter rule above, for a filter's category, subcategory and
    // whether it shows programs.
    static bool acceptsCategory(int32_t categ, int16_t category, int16_t subCategory, bool showsPrograms);

    int32_t getCateg() const { return categ; }

private:
    int32_t categ = 0;
};
