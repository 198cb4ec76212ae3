#pragma once
// UIParser: reads skin XML into a new description. It is the content
// handler on the XML reader: for each element it picks the node class by the
// skin element table, attaches the node by the section being read, and reads,
// skips or conditionally reads the element's content.
//
// Sections: 0 top level, 1 header, 2 resources, 4 scheme, 8 templates,
// 16 scripts, 32 definitions. An element a section does not accept ends the
// parse with error 5 "Unexpected Tag!"; unknown elements, elements without a
// node class, refused nodes and false "variant" conditions (outside
// templates) are skipped with their content. Nesting deeper than
// kMaxNesting elements ends the parse with error 1.
//
// The parse context is the loading UIWizard (variant conditions are
// evaluated with it); with none every variant is read.

#include <cstdint>

#include "io/xml/fxmlparser.h"

class FCommentNode;
class FFileSystem;
class FTagNode;
class UIDescription;

class UIParser : public FXmlParser
{
public:
    static constexpr int32_t kMaxNesting = 256;

    // Reads the caller's text, which must stay valid while parsing.
    UIParser(const char* text, int32_t length);
    // Reads the stream; with a file system the description gets it.
    UIParser(FStream* stream, FFileSystem* fileSystem);
    ~UIParser() override;

    // Hands the description over (the caller gets its one reference); with
    // finalize the templates are resolved first. Null once taken.
    UIDescription* takeDescription(bool finalize);

protected:
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override;
    bool endElement(const char* name, void* userData) override;
    void characters(const char* text, int32_t length, void* userData) override;
    void comment(const char* text, void* userData, bool isComplete) override;

private:
    enum Section : uint32_t
    {
        kTopLevel = 0,
        kHeader = 1,
        kResources = 2,
        kScheme = 4,
        kTemplates = 8,
        kScripts = 16,
        kDefinitions = 32,
    };

    void setUp();
    // Reads the element's content with skipping on; true for an empty one.
    bool skipContent(bool isEmpty, void* userData);
    // Attaches node by the section; false (node deleted, error 5) when the
    // section does not accept it. Sets descend to what receives the content
    // and owned when the node was not attached and must go after its content.
    bool place(FTagNode*& node, int32_t id, FTagNode*& descend, bool& owned, FTagNode*& restoreParent);

    UIDescription* description = nullptr;
    uint32_t sectionMask = 255;
    uint32_t section = kTopLevel;
    FTagNode* parent = nullptr;
    bool skipping = false;
    FCommentNode* openComment = nullptr;
    int32_t nesting = 0;
    bool scriptLineStart = true;  // the last script text piece ended a line
};
