#pragma once
// The program's own sources as text, for tests that hold a table against
// the code: a scan finds every place of one kind (a template opened by name,
// a drop handler) and each must be a row of the table.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace orvtest
{

struct SourceFile
{
    std::string path;  // from the checkout's root, with '/'
    std::string text;  // without comments
};

// Where the string or character literal opening at start closes (its
// closing quote, or text's size when it does not close).
size_t literalEnd(const std::string& text, size_t start);

// text without its comments; string and character literals kept whole.
std::string withoutComments(const std::string& text);

// The arguments of the call whose "(" is at open, each trimmed; empty when
// the call does not close. Literals and nested brackets stay whole.
std::vector<std::string> callArguments(const std::string& text, size_t open);

// Every .h and .cpp below the named folders of the checkout, test folders
// (any "/tests/" in the path) left out.
std::vector<SourceFile> programSources(std::initializer_list<const char*> folders);

}  // namespace orvtest
