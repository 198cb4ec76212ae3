/*
 * Turns the XML reader's element events into a tree of typed nodes. The parser keeps a cursor on
 * the open element: a start event creates a node, lets it read its attributes and hangs it below
 * the cursor, and an end event moves the cursor back up. List texts are cut by one shared splitter
 * and numbers read by one shared reader, which leaves a field alone when the text holds no number.
 * Parents hold counted references to their children, while the pointer back to the parent is plain
 * and has to be cleared when the two separate.
 */
#include "product/paramstructure/vstxmlnodes.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmcast.h"
#include "base/object/ftaggedvalue.h"
#include "io/xml/fxmlattribute.h"

constinit const FUID Vst::IXmlNode::iid(0x59AF0CF8, 0xE4674881, 0xBA6996D2, 0xFAA9FBA1);

namespace VSTXmlNodes
{

namespace
{

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string trimmed(const char* begin, const char* end)
{
    while (begin < end && isBlank(*begin))
        begin++;
    while (end > begin && isBlank(end[-1]))
        end--;
    return std::string(begin, end);
}

// Cuts text at every character of separators (a run of them is one cut)
// and hands each trimmed, non-empty piece with the separator that ended it
// (0 at the end of the text) to piece.
template<class Piece>
void forEachPiece(const char* text, const char* separators, Piece piece)
{
    const char* start = text;
    for (const char* p = text;; p++)
    {
        const bool end = *p == 0;
        // "a=1" hands over "a" with '=' and then "1" with 0.
        if (!end && !std::strchr(separators, *p))
            continue;
        const std::string token = trimmed(start, p);
        if (!token.empty())
            piece(token, *p);
        if (end)
            return;
        // The piece before a run was reported with the run's first separator. The test of p[1] is
        // needed because strchr also finds the closing 0 of separators, and the loop would
        // otherwise run past the end of the text.
        while (p[1] && std::strchr(separators, p[1]))
            p++;
        start = p + 1;
    }
}

// "%f" and "%d" in the "C" locale: blanks and one sign before the digits.
template<class Number>
bool readNumber(const char* text, Number& out, const char** after = nullptr)
{
    while (isBlank(*text))
        text++;
    // std::from_chars accepts a minus sign but no plus sign, so the plus is skipped by hand.
    if (*text == '+')
        text++;
    const char* end = text + std::strlen(text);
    Number value{};
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<Number>)
        result = std::from_chars(text, end, value, std::chars_format::general);
    else
        result = std::from_chars(text, end, value);
    // A number too large for the type fails as well, and out keeps its old value. Text after the
    // number is no error: "12abc" reads as 12.
    if (result.ec != std::errc())
        return false;
    out = value;
    if (after)
        *after = result.ptr;
    return true;
}

struct CategoryName
{
    const char* name;
    uint64_t bits;
};

// Each name but "Unknown" has a bit of its own, so several categories combine by or: "EQ,Reverb"
// gives 0x4010. "Unknown" adds nothing, just like a name that is not listed.
constexpr CategoryName kCategories[] = {
    {"Unknown", 0},
    {"Analyzer", 1},
    {"Delay", uint64_t(1) << 1},
    {"Distortion", uint64_t(1) << 2},
    {"Dynamics", uint64_t(1) << 3},
    {"EQ", uint64_t(1) << 4},
    {"Filter", uint64_t(1) << 5},
    {"Generator", uint64_t(1) << 6},
    {"InstrumentDrum", uint64_t(1) << 7},
    {"InstrumentSampler", uint64_t(1) << 8},
    {"InstrumentSynth", uint64_t(1) << 9},
    {"Mastering", uint64_t(1) << 10},
    {"Modulation", uint64_t(1) << 11},
    {"OfflineProcess", uint64_t(1) << 12},
    {"Restoration", uint64_t(1) << 13},
    {"Reverb", uint64_t(1) << 14},
    {"Shell", uint64_t(1) << 15},
    {"Spacial", uint64_t(1) << 16},
    {"Surround", uint64_t(1) << 17},
    {"Effect", uint64_t(1) << 18},
};

}  // namespace

// ----- Node -----------------------------------------------------------------------

Node::~Node()
{
    // A child that someone else still holds outlives this node, and its plain parent pointer would
    // then dangle.
    for (CmRef<Node>& child : children)
        child->parent = nullptr;
}

bool Node::setAttributes(const CmArray& attributes)
{
    name = findAttribute(attributes, "name");
    return true;
}

int32_t Node::getAttribute(const char*, FTaggedValue* value)
{
    // The value is cleared although the answer is a refusal, so the caller does not go on with old
    // content.
    if (value)
        value->clear();
    return kResultFalse;
}

int32_t Node::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == Vst::IXmlNode::iid)
    {
        addRef();
        *object = static_cast<Vst::IXmlNode*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

void Node::addChild(Node* child)
{
    if (!child)
        return;
    if (children.empty())
        children.reserve(10);
    // The parent pointer is not counted; a counted one would form a cycle with the child reference
    // and keep both nodes alive.
    child->parent = this;
    children.push_back(CmRef<Node>::retain(child));
}

void Node::removeChild(Node* child)
{
    auto found = std::find_if(children.begin(), children.end(),
                              [child](const CmRef<Node>& held) { return held.get() == child; });
    // This also covers a null child, since addChild lets none into the list.
    if (found == children.end())
        return;
    // Has to come before the erase, which may drop the last reference and destroy the child.
    child->parent = nullptr;
    children.erase(found);
}

Node* Node::getChild(int32_t index) const
{
    return index >= 0 && index < getChildCount() ? children[size_t(index)].get() : nullptr;
}

const char* Node::findAttribute(const CmArray& attributes, const char* attributeName)
{
    // The first attribute of that name wins. The text returned belongs to the attribute, so
    // callers copy what they want to keep.
    for (int32_t i = 0; i < attributes.getCount(); i++)
        if (const FXmlAttribute* attribute = cmCast<FXmlAttribute>(attributes.at(i)))
            if (std::strcmp(attribute->getNameText(), attributeName) == 0)
                return attribute->getValueText();
    return "";
}

// ----- Param ----------------------------------------------------------------------

bool Param::setAttributes(const CmArray& attributes)
{
    idText = findAttribute(attributes, "id");
    label = findAttribute(attributes, "label");
    setShortNames(findAttribute(attributes, "shortName"));
    typeName = findAttribute(attributes, "type");
    // Only the exact text "switch" makes a switch; a missing or empty type stays distinct from an
    // unfamiliar one.
    typeKind = typeName.empty() ? kNoType : typeName == "switch" ? kSwitch : kOtherType;
    if (const char* states = findAttribute(attributes, "numberOfStates"); *states)
        readNumber(states, numberOfStates);
    if (const char* value = findAttribute(attributes, "defaultValue"); *value)
        readNumber(value, defaultValue);
    return Node::setAttributes(attributes);
}

void Param::setShortNames(const char* text)
{
    shortNameText = text ? text : "";
    shortNames.clear();
    forEachPiece(shortNameText.c_str(), ",",
                 [this](const std::string& piece, char)
                 {
                     // Keeps the list ordered from longest to shortest, which getShortNameFitting
                     // relies on. "Cut, Cutoff, Cutof" grows from "Cut" to "Cutoff, Cut"; "Cutof"
                     // is longer than the last and shorter than the first, so it goes before the
                     // first shorter name, giving "Cutoff, Cutof, Cut". That search cannot fail,
                     // because the last name is known to be shorter.
                     if (shortNames.empty() || piece.size() <= shortNames.back().size())
                         shortNames.push_back(piece);
                     else if (piece.size() >= shortNames.front().size())
                         shortNames.insert(shortNames.begin(), piece);
                     else
                         shortNames.insert(std::find_if(shortNames.begin(), shortNames.end(),
                                                        [&piece](const std::string& held)
                                                        { return held.size() < piece.size(); }),
                                           piece);
                 });
}

bool Param::getShortNameFitting(std::string& out, int32_t maximum) const
{
    const size_t limit = maximum < 0 ? std::string::npos : size_t(maximum);
    if (maximum < 0 || shortNames.size() < 2)
    {
        out = shortNames.empty() ? getNameText() : shortNames.front();
        if (out.size() > limit)
            out.resize(limit);
        return true;
    }
    // As the longest name comes first, the first that fits is the longest that fits. With "Cutoff"
    // and "Cut", a maximum of 4 gives "Cut", 2 gives the cut text "Cu", and 0 gives an empty text
    // and false.
    for (const std::string& candidate : shortNames)
        if (candidate.size() <= limit)
        {
            out = candidate;
            return true;
        }
    out = shortNames.back().substr(0, limit);
    return !out.empty();
}

const char* Param::getShortNameAt(int32_t index) const
{
    if (index < 0 || size_t(index) >= shortNames.size())
        return getNameText().c_str();
    return shortNames[size_t(index)].c_str();
}

int32_t Param::getAttribute(const char* attributeName, FTaggedValue* value)
{
    if (!value || !attributeName)
        return kResultFalse;
    value->clear();
    if (std::strcmp(attributeName, "label") == 0 || std::strcmp(attributeName, "shortName") == 0)
    {
        // Only the two names tested above get here, so the first letter is enough to tell them
        // apart.
        const std::string& text = attributeName[0] == 'l' ? label : shortNameText;
        value->type = FTaggedValue::kString;
        // Points at the parameter's own text, not a copy: it is valid only while the parameter
        // lives and that text is unchanged.
        value->value.string = const_cast<char*>(text.c_str());
        return kResultOk;
    }
    if (std::strcmp(attributeName, "numStates") == 0)
    {
        value->type = FTaggedValue::kInteger;
        // A switch reports 2 whatever its "numberOfStates" attribute said.
        value->value.integer = typeKind == kSwitch ? 2 : numberOfStates;
        return kResultOk;
    }
    if (std::strcmp(attributeName, "defaultValue") == 0)
    {
        value->type = FTaggedValue::kFloat;
        value->value.floatValue = defaultValue;
        return kResultOk;
    }
    return kResultFalse;
}

// ----- Group ----------------------------------------------------------------------

bool Group::setAttributes(const CmArray& attributes)
{
    templateName = findAttribute(attributes, "template");
    setVariables(findAttribute(attributes, "values"));
    return Node::setAttributes(attributes);
}

void Group::setVariables(const char* text)
{
    variables.clear();
    std::string previous;
    char previousEnd = 0;
    forEachPiece(text ? text : "", ",;=",
                 [&](const std::string& piece, char end)
                 {
                     // The separator that ended the previous piece decides the role of this one.
                     // In "a=1;b=2", "1" follows '=' and makes the variable a, "b" follows ';' and
                     // is only remembered, and "2" completes b. A piece without '=' next to it
                     // makes no variable.
                     if (previousEnd == '=')
                         variables.push_back(CmRef<Variable>::adopt(new Variable(previous.c_str(), piece.c_str())));
                     previous = piece;
                     previousEnd = end;
                 });
}

// ----- ValueType, ValueEntry, Category ------------------------------------------------

ValueType::~ValueType() = default;

bool ValueType::setAttributes(const CmArray& attributes)
{
    label = findAttribute(attributes, "label");
    return Node::setAttributes(attributes);
}

bool ValueEntry::setAttributes(const CmArray& attributes)
{
    // Has to run first, because the range's label is copied from the name it reads.
    Node::setAttributes(attributes);
    range.label = getNameText();
    setRange(findAttribute(attributes, "value"));
    return true;
}

void ValueEntry::setRange(const char* text)
{
    // Unset ends are what a failed read leaves behind; VSTValueType::fromValueTypeNode later
    // replaces them with an even share of 0..1.
    range.low = range.high = VSTValueRange::kUnset;
    range.inclusive = false;
    if (!text)
        return;
    const char* digits = text;
    while (*digits && !(*digits >= '0' && *digits <= '9'))
        digits++;
    float low = 0.0f;
    if (!*digits || !readNumber(digits, low))
        return;
    // A single number is a range of one point: "0.5" contains exactly 0.5, which needs the high
    // end included.
    float high = low;
    bool inclusive = true;
    if (const char* comma = std::strchr(digits, ','))
    {
        // The fields are written only at the end, so a bad second number drops the first one too.
        if (!readNumber(comma + 1, high))
            return;
        const size_t length = std::strlen(text);
        // Only the last character decides: "0,0.5[" leaves out 0.5, "0,0.5]" and "0,0.5" include
        // it. The text holds a digit by now, so it is not empty.
        inclusive = text[length - 1] != '[';
    }
    range.low = low;
    range.high = high;
    range.inclusive = inclusive;
}

bool Category::setAttributes(const CmArray& attributes)
{
    // The flags are derived from the name, so the name has to be read first.
    Node::setAttributes(attributes);
    flags = flagsFromText(getNameText().c_str());
    return true;
}

uint64_t Category::flagsFromText(const char* text)
{
    uint64_t flags = 0;
    forEachPiece(text ? text : "", ",;-:.",
                 [&flags](const std::string& piece, char)
                 {
                     for (const CategoryName& category : kCategories)
                         if (piece == category.name)
                             flags |= category.bits;
                 });
    return flags;
}

// ----- creation and reading ------------------------------------------------------------

Node* createXmlNode(const char* elementName)
{
    const std::string element = elementName ? elementName : "";
    if (element == "VSTParametersStructure")
        return new ParametersStructure;
    if (element == "Param")
        return new Param;
    if (element == "Group")
        return new Group;
    if (element == "Template")
        return new Template;
    if (element == "ValueType")
        return new ValueType;
    if (element == "Entry")
        return new ValueEntry;
    if (element == "Category")
        return new Category;
    // An unlisted element still gets a node, so that the elements inside it keep their place in
    // the tree.
    return new Node;
}

Parser::~Parser() = default;

Node* Parser::takeRoot()
{
    // The cursor points into the tree that is given away and must not outlive the parser's hold on
    // it.
    current = nullptr;
    return root.detach();
}

bool Parser::startElement(const char* name, const CmArray& attributes, bool isEmpty, void*)
{
    if (!root)
    {
        if (std::strcmp(name, "VSTPluginProperties") != 0 && std::strcmp(name, "VSTParametersStructure") != 0)
            return false;
        // The root is a plain node even for "VSTParametersStructure". Its attributes are not read,
        // and its name is the element name, whereas nodes below it take theirs from the "name"
        // attribute.
        root = CmRef<Node>::adopt(new Node);
        root->setName(name);
        current = root.get();
        return true;
    }
    // The tree is released and searched recursively: its depth is bounded.
    if (getDepth() > kMaxDepth || !current)
        return false;
    CmRef<Node> node = CmRef<Node>::adopt(createXmlNode(name));
    node->setAttributes(attributes);
    current->addChild(node.get());  // the parent holds it
    // An empty element has no content to collect, so the cursor stays on its parent and the next
    // element becomes a sibling.
    if (!isEmpty)
        current = node.get();
    return true;
}

bool Parser::endElement(const char*, void*)
{
    // Climbs one level. The root has no parent, so at its own end the cursor stays on it.
    current = current && current->getParent() ? current->getParent() : root.get();
    return true;
}

}  // namespace VSTXmlNodes
