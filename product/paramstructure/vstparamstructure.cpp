/*
 * Reads a parameter description from XML into a node tree and walks it into a builder. Parameter
 * ids are expressions that may name group variables, so one template can give different ids in
 * different groups. During a walk, walkGroup puts the group's variables on the scope list, and
 * evaluateId reaches them through VariableNode and getVariableValue. The builder, the scope and
 * the list of open templates are state of one walk, cleared by build at its end, so a structure
 * can run only one walk at a time.
 */
#include "product/paramstructure/vstparamstructure.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>

#include "base/filetypes/ffiletype.h"
#include "base/hooks/fpreinitializer.h"
#include "base/values/cmvariantexprparser.h"
#include "gui/language/utranslator.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS(VSTParamStructure, CmObject)

namespace VSTXmlNodes
{

// The expression parser of parameter ids and variable values: a leaf that
// begins with a letter refers to a group variable.
class ExpressionParser : public CmVariantExprParser
{
public:
    // A reference to a group variable, evaluated with the structure as
    // context.
    class VariableNode : public FDataNode<CmVariant>
    {
    public:
        // this->name is the node's own copy, not the parameter it hides; the value is set from it
        // because the token need not outlive the parse.
        explicit VariableNode(const char* name) : name(name) { getValue().setString(this->name.c_str(), false); }
        CmVariant evaluate(void* context) const override
        {
            if (!context)
                return CmVariant(int32_t(0));
            // The context travels as a void pointer, so evaluate must be given exactly a
            // VSTParamStructure pointer, as both evaluate calls below do by passing this.
            return static_cast<VSTParamStructure*>(context)->getVariableValue(name.c_str());
        }
        // Builds a new node from the name, so the clone's value is set from its own string and not
        // from this node's.
        FExpressionNode<CmVariant>* clone() const override { return new VariableNode(name.c_str()); }

    private:
        std::string name;
    };

    FExpressionNode<CmVariant>* createOperand(const char* token) override
    {
        // Only plain ASCII letters start a variable name. A null token, a digit or an underscore
        // goes to the base class.
        const char first = token ? token[0] : 0;
        if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))
            return new VariableNode(token);
        return CmVariantExprParser::createOperand(token);
    }
};

}  // namespace VSTXmlNodes

namespace
{

// The caller owns the tree. An empty pointer means the text gave no expression, and both users
// then fall back to the raw text.
std::unique_ptr<FExpressionNode<CmVariant>> parseExpression(const char* text)
{
    VSTXmlNodes::ExpressionParser parser;
    const char* cursor = text ? text : "";
    return std::unique_ptr<FExpressionNode<CmVariant>>(parser.parse(&cursor));
}

// Gives back the text itself when there is no translation. Results serve as printf formats, so a
// translation must keep the same placeholders in the same order.
const char* translated(const char* text)
{
    const char* translation = UTranslator::get().getTranslation(text);
    return translation ? translation : text;
}

// Searches depth first in document order and returns the first match; a child is tested before its
// own children, and the starting node is not tested at all. A null name matches any node of the
// kind.
VSTXmlNodes::Node* findIn(VSTXmlNodes::Node* node, const char* name, int32_t kind)
{
    for (int32_t i = 0; i < node->getChildCount(); i++)
    {
        VSTXmlNodes::Node* child = node->getChild(i);
        if (child->isKind(kind) && (!name || child->getNameText() == name))
            return child;
        if (VSTXmlNodes::Node* found = findIn(child, name, kind))
            return found;
    }
    return nullptr;
}

FPreInitializer fileTypeHook(&VSTParamStructure::registerFileType, "VSTParamStructure", 0);

}  // namespace

VSTParamStructure::VSTParamStructure(const VSTParamStructure& other)
    : CmObject(other), root(other.root), scope(other.scope), errorText(other.errorText)
{
}

VSTParamStructure::~VSTParamStructure() = default;

const FFileType& VSTParamStructure::getFileType()
{
    // A local static is built on first use, so it is ready even if the start-up hook asks for it
    // before other statics of the program exist.
    static const FFileType type("VST Parameter XML", nullptr, "vstxml", "vstxml");
    return type;
}

bool VSTParamStructure::registerFileType()
{
    // The initialiser runs once, so repeated calls do not register the type again.
    static const bool registered = []
    {
        FFileType::registerFileType(&getFileType());
        return true;
    }();
    return registered;
}

// ----- reading -------------------------------------------------------------------------

bool VSTParamStructure::load(FStream* stream)
{
    // Dropped first, so a failed parse leaves no tree from an earlier load behind.
    root = nullptr;
    errorText.clear();
    VSTXmlNodes::Parser parser(stream);
    if (stream && parser.parse(nullptr))
        root = CmRef<VSTXmlNodes::Node>::adopt(parser.takeRoot());
    if (!root)
    {
        const FTypes::String line = parser.getErrorLine();
        const char* format = translated("Failed to parse VST Parameters Structure:\n\n%s\nContext: %s");
        // The first call only measures. The buffer then gets one byte more for the terminator,
        // which the last resize takes off again.
        const int32_t size = std::snprintf(nullptr, 0, format, parser.getErrorText(), line.text() ? line.text() : "");
        if (size > 0)
        {
            errorText.resize(size_t(size) + 1);
            std::snprintf(errorText.data(), errorText.size(), format, parser.getErrorText(),
                          line.text() ? line.text() : "");
            errorText.resize(size_t(size));
        }
    }
    return root != nullptr;
}

bool VSTParamStructure::loadFile(FPath& path)
{
    // Failures before load runs leave this text empty and the previous tree in place; only load
    // replaces the tree.
    errorText.clear();
    if (!FFileSystem::instance)
        return false;
    // The stream keeps a reference to the path it was opened with: it gets a
    // copy of its own, whatever storage the caller's path lives in.
    CmRef<FPath> copy = CmRef<FPath>::adopt(static_cast<FPath*>(path.clone()));
    if (!copy)
        return false;
    FStream* stream = FFileSystem::instance->openFile(*copy, FFileSystem::kOpenForReading, nullptr);
    if (!stream)
        return false;
    const bool loaded = load(stream);
    // Closed whether or not the parse succeeded.
    FFileSystem::instance->closeStream(stream);
    return loaded;
}

// ----- lookups ----------------------------------------------------------------------------

VSTXmlNodes::Node* VSTParamStructure::findNode(const char* name, int32_t kind) const
{
    return root ? findIn(root.get(), name, kind) : nullptr;
}

VSTXmlNodes::Template* VSTParamStructure::findTemplate(const char* name) const
{
    return static_cast<VSTXmlNodes::Template*>(findNode(name, VSTXmlNodes::kTemplate));
}

VSTXmlNodes::ValueType* VSTParamStructure::findValueType(const char* name) const
{
    return static_cast<VSTXmlNodes::ValueType*>(findNode(name, VSTXmlNodes::kValueType));
}

uint64_t VSTParamStructure::getCategoryFlags() const
{
    // With no name given, the first category in document order decides; without one the flags are
    // 0.
    auto* category = static_cast<VSTXmlNodes::Category*>(findNode(nullptr, VSTXmlNodes::kCategory));
    return category ? category->getFlags() : 0;
}

// ----- variables and ids ---------------------------------------------------------------------

void VSTParamStructure::warn(const char* format, const std::string& name)
{
    // Warnings have a receiver only during build; a lookup outside it stays silent.
    if (!builder)
        return;
    const char* text = translated(format);
    const int32_t size = std::snprintf(nullptr, 0, text, name.c_str());
    if (size < 0)
        return;
    std::string message(size_t(size) + 1, '\0');
    std::snprintf(message.data(), message.size(), text, name.c_str());
    message.resize(size_t(size));
    builder->warning(message.c_str());
}

// Finds the variable by name and evaluates its text, which may name further variables and so lead
// back here. Unknown names count as 0.
CmVariant VSTParamStructure::getVariableValue(const char* name)
{
    VSTXmlNodes::Variable* variable = nullptr;
    // The scope runs from the outermost group inwards and the first match wins.
    for (VSTXmlNodes::Variable* candidate : scope)
        if (name && candidate->getName() == name)
        {
            variable = candidate;
            break;
        }
    if (!variable)
        return CmVariant(int32_t(0));
    // The flag marks variables whose value is being worked out. If a is defined as b and b as a,
    // looking up a reaches a again; that inner lookup gives 0 with a warning, so the evaluation
    // ends.
    if (variable->isEvaluating())
    {
        warn("Warning: Recursive definition of Variable '%s'!", variable->getName());
        return CmVariant(int32_t(0));
    }
    // Limits long chains of different variables, which the flag does not catch, so that they
    // cannot exhaust the stack.
    if (evaluationDepth >= kMaxEvaluationDepth)
        return CmVariant(int32_t(0));

    variable->setEvaluating(true);
    evaluationDepth++;
    CmVariant result;
    if (std::unique_ptr<FExpressionNode<CmVariant>> tree = parseExpression(variable->getValue().c_str()))
        result = tree->evaluate(this);
    else
        result.setString(variable->getValue().c_str(), true);
    evaluationDepth--;
    variable->setEvaluating(false);
    return result;
}

// A group variable offset with the value 100 makes the id text "offset" give 100. When no
// expression results, a leading decimal number is read instead, and -1 stands for no id.
int32_t VSTParamStructure::evaluateId(const char* idText)
{
    if (std::unique_ptr<FExpressionNode<CmVariant>> tree = parseExpression(idText))
        return int32_t(tree->evaluate(this).getInt64());
    int32_t id = -1;
    if (!idText || std::sscanf(idText, "%d", &id) != 1)
        return -1;
    return id;
}

// ----- the walk ----------------------------------------------------------------------------

bool VSTParamStructure::build(IVSTParamBuilder* newBuilder, void* context)
{
    if (!root || !newBuilder)
        return false;
    // walk, walkGroup and warn all use this member, so it is set first and reset afterwards, since
    // the builder belongs to the caller.
    builder = newBuilder;
    const bool result = walk(root.get(), context, 0);
    builder = nullptr;
    // The scope holds plain pointers to variables owned by the tree, so none may remain after the
    // walk.
    scope.clear();
    walkingTemplates.clear();
    return result;
}

bool VSTParamStructure::walk(VSTXmlNodes::Node* node, void* context, int32_t nesting)
{
    // Children may not change during the walk, but the builder is outside
    // code: hold the node.
    CmRef<VSTXmlNodes::Node> held = CmRef<VSTXmlNodes::Node>::retain(node);
    for (int32_t i = 0; i < node->getChildCount(); i++)
    {
        VSTXmlNodes::Node* child = node->getChild(i);
        switch (child->getKind())
        {
            case VSTXmlNodes::kParametersStructure:
                // The structure element is only a wrapper and adds no nesting level. The walk ends
                // with it: siblings after it are not visited.
                return walk(child, context, nesting);
            case VSTXmlNodes::kParam:
            {
                auto* param = static_cast<VSTXmlNodes::Param*>(child);
                const int32_t id = evaluateId(param->getIdText().c_str());
                // The type is looked up in the whole tree, so it may be defined after the
                // parameter that uses it.
                builder->addParam(param, id, findValueType(param->getTypeName().c_str()), context);
                break;
            }
            case VSTXmlNodes::kGroup:
                walkGroup(static_cast<VSTXmlNodes::Group*>(child), context, nesting);
                break;
            // Templates, value types and other nodes produce nothing by themselves; a template's
            // content appears only through a group that names it.
            default:
                break;
        }
    }
    return true;
}

// Opens the group at the builder, then delivers the template's content followed by the group's own
// children, both with the context the builder returned.
void VSTParamStructure::walkGroup(VSTXmlNodes::Group* group, void* context, int32_t nesting)
{
    // A group at the limit is left out entirely: beginGroup is not called for it and its children
    // are skipped.
    if (nesting >= kMaxNesting)
    {
        warn("Warning: Groups nested too deeply at '%s'!", group->getNameText());
        return;
    }
    VSTXmlNodes::Template* groupTemplate = findTemplate(group->getTemplateName().c_str());
    void* content = builder->beginGroup(group, groupTemplate, context);

    // Remembered so that exactly this group's variables can be removed at the end. They must be on
    // the list before the template is walked, because its ids may refer to them.
    const size_t scopeSize = scope.size();
    for (const CmRef<VSTXmlNodes::Variable>& variable : group->getVariables())
        scope.push_back(variable.get());
    if (groupTemplate)
    {
        // Only templates still being walked count, so two neighbouring groups may share one. A
        // template that contains a group using that same template would otherwise expand inside
        // itself.
        const bool again =
            std::find(walkingTemplates.begin(), walkingTemplates.end(), groupTemplate) != walkingTemplates.end();
        if (again)
            warn("Warning: Recursive use of Template '%s'!", groupTemplate->getNameText());
        else
        {
            walkingTemplates.push_back(groupTemplate);
            walk(groupTemplate, content, nesting + 1);
            walkingTemplates.pop_back();
        }
    }
    // Runs even when the template was refused or not found, so the group's own parameters still
    // arrive.
    walk(group, content, nesting + 1);
    // Without this, groups that follow would still see the variables of this one.
    scope.resize(scopeSize);
}
