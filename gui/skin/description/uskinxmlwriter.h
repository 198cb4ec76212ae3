#pragma once
// USkinXmlWriter: writes a description back as skin XML text. No XML
// declaration and no root element: the root's children follow one another,
// each followed by one CR, and the templates section is written without its
// own element (each template as a top-level element followed by one CR).
// Every tag is one line, indented with one tab per open element, ending in
// CR LF; attributes with an empty value are left out and values are escaped.
//
// Text content (script texts) and comments are written with "&", "<" and
// ">" escaped, text line by line with its inner empty lines kept, so that a
// written skin reads back to the same tree.

#include <cstdint>

class FPath;
class FStream;
class FString;
class FTagNode;
class FXmlWriter;
class UIDescription;
class UProgressHook;

class USkinXmlWriter
{
public:
    // The node as one empty tag: "<name", each non-empty attribute unescaped,
    // "/>". Children and text are left out.
    static void writeNodeTag(const FTagNode& node, FString& out);
    // The node and its subtree. With skin option 0x10 the "title" and "tip"
    // of a view are written as their translation keys where the translator
    // has one.
    static void writeNode(FXmlWriter& writer, const FTagNode& node);
    // The whole description; progress (may be null) is told of the start and
    // the end. True.
    static bool writeDescription(const UIDescription& description, FStream& stream, UProgressHook* progress);
    // Saves safely to a native path; false when the file cannot be written.
    static bool saveDescription(const UIDescription& description, FPath& path, UProgressHook* progress);
};
