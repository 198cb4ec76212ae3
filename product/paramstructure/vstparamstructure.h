#pragma once
// VSTParamStructure: the node tree of a parameter-structure file and the
// walk that hands its groups and parameters to a builder.
//
// Walking a node visits its children in order: a "VSTParametersStructure"
// child is walked in place of the rest (later children are not visited); a
// "Param" is added with its evaluated id and its value type; a "Group"
// begins a group with its template, puts its variables in scope, walks the
// template, then its own children. Everything else is skipped, so a
// template is walked only through the groups that name it.
//
// Parameter ids are expressions over the group variables in scope (the
// outermost group's definition of a name wins). A variable that refers to
// itself, directly or through others, counts as 0 and is reported to the
// builder; so is a template met again inside its own walk, which is then
// skipped, and groups nested deeper than kMaxNesting.
//
// Used on one thread at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/values/cmvariant.h"
#include "product/paramstructure/vstxmlnodes.h"

class FFileType;
class FPath;
class FStream;

// The receiver of a walk.
class IVSTParamBuilder
{
public:
    virtual ~IVSTParamBuilder() = default;
    virtual void addParam(VSTXmlNodes::Param* param, int32_t id, VSTXmlNodes::ValueType* valueType, void* context) = 0;
    // The context for the group's content.
    virtual void* beginGroup(VSTXmlNodes::Group* group, VSTXmlNodes::Template* groupTemplate, void* context) = 0;
    // A message for the user.
    virtual void warning(const char* text) { (void)text; }
};

class VSTParamStructure : public CmObject
{
    CM_DECLARE_CLASS(VSTParamStructure, CmObject)
public:
    // Groups nested deeper than this (templates included) are skipped.
    static constexpr int32_t kMaxNesting = 64;
    // Variables evaluated inside one another deeper than this count as 0.
    static constexpr int32_t kMaxEvaluationDepth = 256;

    VSTParamStructure() = default;
    // Shares the other's tree.
    VSTParamStructure(const VSTParamStructure& other);
    ~VSTParamStructure() override;

    // The file type "VST Parameter XML" (extension "vstxml").
    static const FFileType& getFileType();
    // Enters the file type into the known file types once; true.
    static bool registerFileType();

    // Replaces the tree by the document's. False, with no tree and the
    // error text set, when the document cannot be read or does not start
    // with "VSTPluginProperties" or "VSTParametersStructure".
    bool load(FStream* stream);
    // Opens the file through the program-wide file system and loads it;
    // false without error text when it cannot be opened (the tree held so
    // far then stays).
    bool loadFile(FPath& path);
    const std::string& getErrorText() const { return errorText; }
    VSTXmlNodes::Node* getRoot() const { return root.get(); }

    // Walks the tree into the builder; false without a tree.
    bool build(IVSTParamBuilder* builder, void* context);

    // The first node of exactly that kind, depth first from the root's
    // children, each node before its children; with a name, only one of
    // that name (case-sensitive; "" matches nodes without name).
    VSTXmlNodes::Node* findNode(const char* name, int32_t kind) const;
    VSTXmlNodes::Template* findTemplate(const char* name) const;
    VSTXmlNodes::ValueType* findValueType(const char* name) const;
    // The first "Category" node's flags, 0 without one.
    uint64_t getCategoryFlags() const;

    // The value of the variable of that name in scope (evaluated as an
    // expression when its text is one), or the integer 0.
    CmVariant getVariableValue(const char* name);
    // The id of a parameter: its id text evaluated as an expression, as an
    // integer; -1 when the text is no expression and no number.
    int32_t evaluateId(const char* idText);

private:
    bool walk(VSTXmlNodes::Node* node, void* context, int32_t nesting);
    void walkGroup(VSTXmlNodes::Group* group, void* context, int32_t nesting);
    void warn(const char* format, const std::string& name);

    CmRef<VSTXmlNodes::Node> root;
    std::vector<VSTXmlNodes::Variable*> scope;
    std::vector<const VSTXmlNodes::Template*> walkingTemplates;
    std::string errorText;
    IVSTParamBuilder* builder = nullptr;
    int32_t evaluationDepth = 0;
};
