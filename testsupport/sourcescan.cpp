/*
 * Loads the checkout's sources as comment-free text and cuts the arguments of a call out of such
 * text. programSources passes each file through withoutComments, and callArguments can then work
 * on the result from the position of a bracket. Both step over quoted text with literalEnd, so a
 * comment marker, comma or bracket inside a literal is not taken for code.
 */
#include "testsupport/sourcescan.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testsupport/sourcedir.h"

namespace orvtest
{

size_t literalEnd(const std::string& text, size_t start)
{
    // The character after a backslash is skipped, so an escaped quote does not close the literal:
    // for "a\"b" with start 0, the quote at 3 is passed over and 5 is returned.
    size_t i = start + 1;
    for (; i < text.size() && text[i] != text[start]; ++i)
        if (text[i] == '\\')
            ++i;
    return i;
}

std::string withoutComments(const std::string& text)
{
    std::string out;
    // Each branch leaves i on the last character it used up, and the loop steps past it. A line
    // comment stops before its newline, which is kept: a//b, newline, c becomes a, newline, c. A
    // block comment vanishes with its newlines. The std::min calls turn a failed find into the end
    // of the text.
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '"' || c == '\'')
        {
            const size_t start = i;
            i = literalEnd(text, start);
            out.append(text, start, i - start + 1);
        }
        else if (text.compare(i, 2, "//") == 0)
            i = std::min(text.find('\n', i), text.size()) - 1;
        else if (text.compare(i, 2, "/*") == 0)
            i = std::min(text.find("*/", i + 2), text.size() - 2) + 1;
        else
            out += c;
    }
    return out;
}

namespace
{

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    // Blank text gives an empty string, so callArguments answers "()" with one empty argument,
    // unlike the empty list of an unclosed call.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> callArguments(const std::string& text, size_t open)
{
    std::vector<std::string> arguments;
    std::string current;
    int32_t depth = 0;
    for (size_t i = open + 1; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '"' || c == '\'')
        {
            const size_t start = i;
            i = literalEnd(text, start);
            current.append(text, start, i - start + 1);
            continue;
        }
        // Tested before depth changes, so the bracket that ends the call is not counted as
        // nesting. From (a, g(b, c)) come "a" and "g(b, c)", the inner comma being at depth 1.
        if (depth == 0 && (c == ',' || c == ')'))
        {
            arguments.push_back(trimmed(current));
            current.clear();
            if (c == ')')
                return arguments;
            continue;
        }
        depth += (c == '(' || c == '[' || c == '{') ? 1 : (c == ')' || c == ']' || c == '}') ? -1 : 0;
        current += c;
    }
    // The text ended before the call did, so the arguments gathered so far are dropped.
    return {};
}

std::vector<SourceFile> programSources(std::initializer_list<const char*> folders)
{
    std::vector<SourceFile> files;
    const std::filesystem::path root(sourceDir());
    for (const char* folder : folders)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder))
        {
            // Relative to the root, so a "/tests/" in the checkout's own location does not exclude
            // every file.
            const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h") ||
                path.find("/tests/") != std::string::npos)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            files.push_back({path, withoutComments(text.str())});
        }
    // The directory's order is the file system's; a stable order keeps the
    // failure messages the same from run to run.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

}  // namespace orvtest
