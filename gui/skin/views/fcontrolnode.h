#pragma once
// FControlNode: the "control" element (id 47), a control made by the
// controller or by a registered control class. It keeps every attribute the
// element had, known or not, for that maker, writes them back and carries
// them in its compiled form.

#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/views/fviewnode.h"

class FControlNode : public FViewNode
{
public:
    FControlNode() = default;
    ~FControlNode() override;

    // The common attributes, then a copy of the whole list.
    void readAttributes(const CmArray& attributes) override;
    // The kept attributes in order, then the common ones (which override
    // kept ones of the same name), then an empty "class" when there is none.
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // Valid when a kept list holds a "class" (its value may be empty).
    bool isValid() const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FControlNode; }
    int32_t getElementId() const override { return SkinElement::kControl; }

    // The kept list; null until read or loaded.
    const FSkinAttributeList* getAttributes() const { return attributes; }

    // out = "class" (empty when absent); true when it is non-empty.
    bool getClassName(FString& out) const;
    // False when absent or empty; else true with the decimal number at the
    // start of the value (out unchanged when there is none).
    bool readIntAttribute(const char* name, int32_t& out) const;
    // out = the value ("" when absent); true when it is non-empty.
    bool getStringAttribute(const char* name, FString& out) const;
    // The value; "" when absent.
    const char* getAttributeText(const char* name) const;
    // "just": false when absent or empty (out unchanged); "center" gives 0,
    // otherwise the justification words.
    bool getJustification(uint32_t& out) const;
    // "style": the switch mode word (first found in table order) OR-ed with
    // the switch flag words; false and 0 when "style" is absent or empty.
    bool getSwitchStyle(uint32_t& out) const;
    // "style": the text display's words OR-ed; false and 0 when "style" is
    // absent or empty.
    bool getTextStyle(uint32_t& out) const;
    // As getTextStyle, with the edit field's words OR-ed on.
    bool getEditStyle(uint32_t& out) const;

private:
    FSkinAttributeList* attributes = nullptr;
};
