// The relative forms of native paths: a folder text of leading "../" steps
// and folder components, each closed by '/', then the name; the base itself
// is the name "." with an empty folder text.

#include <string>

#include "io/paths/fnpath.h"

FNPath FNPath::FNPathRelative(const FNPath& base, const FPath& target)
{
    FNPath path;
    path.makeRelative(base, target);
    return path;
}

bool FNPath::makeRelative(const FNPath& base, const FPath& target)
{
    if (!base.isFolder() || !target.isAbsolute())
        return false;
    // A native copy of target, so that its steps follow the native rules.
    FNPath absolute;
    absolute.assign(target);

    if (base.equalsIgnoringCase(target))
    {
        folder.assignCString(nullptr);
        name.assignCString(".");
        type = absolute.getType();
        fileType.assign(absolute.getFileType());
        return true;
    }

    FNPath walker(absolute);
    walker.ascend();
    bool atRoot = walker.isRoot();
    std::string relative;
    bool met = walker.equalsIgnoringCase(base);
    while (!met)
    {
        if (!atRoot)
        {
            relative.insert(0, std::string(walker.getName()) + "/");
            if (!walker.ascend())
            {
                assign(absolute);
                return true;
            }
        }
        // Is the walker's folder one of base's folders, steps up from base?
        FNPath up(base);
        for (int32_t steps = 0;; ++steps)
        {
            if (up.equalsIgnoringCase(walker))
            {
                for (int32_t i = 0; i < steps; ++i)
                    relative.insert(0, "../");
                met = true;
                break;
            }
            if (up.isRoot() || !up.ascend())
                break;
        }
        if (!met)
        {
            if (atRoot)
            {
                assign(absolute);
                return true;
            }
            atRoot = walker.isRoot();
        }
    }
    folder.assignCString(relative.c_str(), static_cast<int32_t>(relative.size()));
    name = absolute.name;
    type = absolute.type;
    fileType.assign(absolute.fileType);
    return true;
}

bool FNPath::makeRelativeTo(const FNPath& base)
{
    if (!isAbsolute())
        return false;
    const FNPath target(*this);
    return makeRelative(base, target);
}

bool FNPath::makeAbsolute(const FNPath& base)
{
    if (isAbsolute())
        return false;
    FNPath* resolved = resolve(*this, base);
    if (!resolved)
        return false;
    name = resolved->name;
    type = resolved->type;
    fileType.assign(resolved->fileType);
    folder = resolved->folder;
    resolved->release();
    return true;
}

FNPath* FNPath::resolve(const FPath& relative, const FNPath& base)
{
    if (relative.isAbsolute())
        return nullptr;
    FNPath source;
    source.assign(relative);
    auto* result = new FNPath(base);
    result->fileType.assign(source.fileType);

    const std::string text = source.folder.text() ? source.folder.text() : "";
    size_t position = 0;
    // Every leading group of three characters that begins with ".." steps up.
    while (position + 2 <= text.size() && text.compare(position, 2, "..") == 0)
    {
        result->ascend();
        position += 3;
    }
    if (source.name.compareCString(".", 1) == 0)
        return result;
    if (source.name.compareCString("..", 1) == 0)
    {
        result->ascend();
        return result;
    }
    // The rest are folder components; empty ones ("a//b/") are skipped and a
    // last one without its closing '/' counts too.
    while (position < text.size())
    {
        size_t end = text.find('/', position);
        if (end == std::string::npos)
            end = text.size();
        if (end > position)
            result->descend(text.substr(position, end - position).c_str(), kFolder);
        position = end + 1;
    }
    result->descend(source.getName(), source.type);
    return result;
}
