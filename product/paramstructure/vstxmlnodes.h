#pragma once
// The node tree of a VST XML parameter-structure file and its reader.
//
// Every element becomes one node; the kind number tells the classes apart:
// 0 the root and any element not listed, 1 "VSTParametersStructure" below
// the root, 2 "Param", 3 "Group", 4 "Template", 5 "ValueType", 6 "Entry",
// 7 "Category". Element names compare exactly; a missing attribute is an
// empty text. Nodes are reference counted and own their children, so
// releasing the root releases the tree. Kinds, not class records, tell the
// node classes apart.
//
// The file is outside input: every text is bounded by the XML reader's
// limits, numbers are read in the "C" locale whatever the program's locale,
// and a text that does not hold a number leaves the field at its default.

#include <cstdint>
#include <string>
#include <vector>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "io/xml/fxmlparser.h"
#include "product/paramstructure/vstparaminterfaces.h"
#include "product/paramstructure/vstvaluetype.h"

class CmArray;

namespace VSTXmlNodes
{

enum Kind : int32_t
{
    kPlain = 0,
    kParametersStructure = 1,
    kParam = 2,
    kGroup = 3,
    kTemplate = 4,
    kValueType = 5,
    kEntry = 6,
    kCategory = 7,
};

class Node : public CmObject, public Vst::IXmlNode
{
public:
    Node() = default;
    // The attributes only: no parent, no children.
    Node(const Node& other) : CmObject(other), Vst::IXmlNode(), name(other.name) {}
    ~Node() override;

    using CmObject::isKindOf;
    // Exactly this kind.
    virtual bool isKind(int32_t kind) const { return kind == getKind(); }
    // This kind, or 0 (every node is a plain node too).
    virtual bool isKindOf(int32_t kind) const { return kind == getKind() || kind == kPlain; }
    virtual int32_t getKind() const { return kPlain; }
    // Reads the element's attributes (FXmlAttribute objects); true.
    virtual bool setAttributes(const CmArray& attributes);

    // ----- Vst::IXmlNode ------------------------------------------------------------
    const char* getName() override { return name.c_str(); }
    // Only parameters answer attributes.
    int32_t getAttribute(const char* attributeName, FTaggedValue* value) override;

    // ----- FUnknown -------------------------------------------------------------------
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // ----- tree -----------------------------------------------------------------------
    // Takes a reference; the child's parent becomes this node.
    void addChild(Node* child);
    // Releases the child and clears its parent; nothing when it is not a
    // child of this node.
    void removeChild(Node* child);
    int32_t getChildCount() const { return int32_t(children.size()); }
    // Null outside 0 .. count-1.
    Node* getChild(int32_t index) const;
    Node* getParent() const { return parent; }

    const std::string& getNameText() const { return name; }
    void setName(const char* text) { name = text ? text : ""; }

    // The value of the attribute of that name in an element's attribute
    // list; "" when it is missing.
    static const char* findAttribute(const CmArray& attributes, const char* attributeName);

private:
    Node* parent = nullptr;
    std::vector<CmRef<Node>> children;
    std::string name;
};

class GroupBase : public Node
{
};

class ParametersStructure : public Node
{
public:
    int32_t getKind() const override { return kParametersStructure; }
};

class Param : public Node
{
public:
    // Type kinds.
    static constexpr int32_t kNoType = -1;
    static constexpr int32_t kSwitch = 0;
    static constexpr int32_t kOtherType = 1;

    int32_t getKind() const override { return kParam; }
    bool setAttributes(const CmArray& attributes) override;
    // "label", "shortName" (as written), "numStates" (2 for a switch) and
    // "defaultValue".
    int32_t getAttribute(const char* attributeName, FTaggedValue* value) override;

    // The longest short name of at most maximum characters (no limit when
    // negative). Without a limit or with fewer than two short names: the
    // first one, else the parameter's name, cut to the maximum; true. When
    // none fits: the shortest cut to the maximum, false only when that
    // leaves nothing.
    bool getShortNameFitting(std::string& out, int32_t maximum) const;
    // The short name at index (longest first), or the parameter's name.
    const char* getShortNameAt(int32_t index) const;

    // Cut at ",", trimmed, empty pieces dropped, longest first (pieces of
    // equal length keep their order).
    void setShortNames(const char* text);

    const std::string& getIdText() const { return idText; }
    const std::string& getLabel() const { return label; }
    const std::string& getShortNameText() const { return shortNameText; }
    const std::vector<std::string>& getShortNames() const { return shortNames; }
    const std::string& getTypeName() const { return typeName; }
    int32_t getTypeKind() const { return typeKind; }
    int32_t getNumberOfStates() const { return numberOfStates; }
    float getDefaultValue() const { return defaultValue; }

private:
    std::string idText;
    std::string label;
    std::string shortNameText;
    std::vector<std::string> shortNames;
    std::string typeName;
    int32_t typeKind = kNoType;
    int32_t numberOfStates = 0;
    float defaultValue = -1.0f;
};

// A group variable: a name and the text of its value, evaluated when a
// parameter id refers to it.
class Variable : public CmObject
{
public:
    Variable() = default;
    Variable(const char* name, const char* value) : name(name), value(value) {}
    Variable(const Variable& other) : CmObject(other), name(other.name), value(other.value) {}

    const std::string& getName() const { return name; }
    const std::string& getValue() const { return value; }
    // Set while the value is evaluated, so that a definition that refers to
    // itself is found.
    bool isEvaluating() const { return evaluating; }
    void setEvaluating(bool on) { evaluating = on; }

private:
    std::string name;
    std::string value;
    bool evaluating = false;
};

class Group : public GroupBase
{
public:
    int32_t getKind() const override { return kGroup; }
    bool setAttributes(const CmArray& attributes) override;

    // Definitions "name=value" separated by any of ",;=" (runs count as one
    // cut, pieces trimmed, empty pieces skipped): a piece that follows a
    // piece ended by "=" is the value of that piece.
    void setVariables(const char* text);

    const std::string& getTemplateName() const { return templateName; }
    const std::vector<CmRef<Variable>>& getVariables() const { return variables; }

private:
    std::string templateName;
    std::vector<CmRef<Variable>> variables;
};

class Template : public GroupBase
{
public:
    int32_t getKind() const override { return kTemplate; }
};

class ValueType : public Node
{
public:
    ValueType() = default;
    ValueType(const ValueType& other) : Node(other), label(other.label) {}
    ~ValueType() override;

    int32_t getKind() const override { return kValueType; }
    bool setAttributes(const CmArray& attributes) override;

    const std::string& getLabel() const { return label; }
    // The value type made from this node (VSTValueType::fromValueTypeNode).
    VSTValueType* getValueType() const { return valueType.get(); }
    void setValueType(VSTValueType* type) { valueType = CmRef<VSTValueType>::retain(type); }

private:
    std::string label;
    CmRef<VSTValueType> valueType;
};

class ValueEntry : public Node
{
public:
    int32_t getKind() const override { return kEntry; }
    bool setAttributes(const CmArray& attributes) override;

    // "lo", "lo,hi" (high included) or "lo,hi[" (high excluded); everything
    // before the first digit is skipped. A text without a number, or with a
    // "," not followed by one, leaves both ends unset.
    void setRange(const char* text);
    const VSTValueRange& getRange() const { return range; }

private:
    VSTValueRange range;
};

class Category : public Node
{
public:
    int32_t getKind() const override { return kCategory; }
    bool setAttributes(const CmArray& attributes) override;
    uint64_t getFlags() const { return flags; }

    // The bits of the category names in text, cut at any of ",;-:." and
    // trimmed; unknown names add nothing.
    static uint64_t flagsFromText(const char* text);

private:
    uint64_t flags = 0;
};

// A new node of the class listed for the element name, or a plain node;
// the caller owns it.
Node* createXmlNode(const char* elementName);

class Parser : public FXmlParser
{
public:
    // Elements nested deeper than this refuse the document.
    static constexpr int32_t kMaxDepth = 256;

    explicit Parser(FStream* stream) : FXmlParser(stream) {}
    ~Parser() override;

    // The root, owned by the caller from now on; null when none was read.
    Node* takeRoot();

protected:
    // The first element must be "VSTPluginProperties" or
    // "VSTParametersStructure"; it becomes the root.
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override;
    bool endElement(const char* name, void* userData) override;

private:
    CmRef<Node> root;
    Node* current = nullptr;
};

}  // namespace VSTXmlNodes
