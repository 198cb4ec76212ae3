// Native paths relative to a base folder and resolved again.

#include <gtest/gtest.h>

#include <string>

#include "io/paths/fnpath.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"

namespace
{

using nativetest::fullText;
using nativetest::nativePath;

// A native path with the folder text exactly as given.
FNPath relativePath(const char* folder, const char* name, int16_t type)
{
    FNPath path(type);
    // Folder and name go in as separate parts, so texts such as "a//b/", or a folder without its
    // closing '/', are still there for resolve to step through.
    path.assign(FPath(name, folder, type));
    return path;
}

// One row: an absolute target with its type, then the folder and name that makeRelative must give
// against /x/y. The type must carry over to the relative path.
struct RelativeCase
{
    const char* target;
    int16_t targetType;
    const char* folder;
    const char* name;
};

// One "../" is needed for each base folder the target does not share. /x/z/f.txt shares only x, so
// one step up leaves y and "z/" leads down; /q/r/s.txt shares nothing and needs two steps up.
TEST(RelativePaths, MakeRelativeStepsUpAndDown)
{
    const FNPath base = nativePath("/x/y", FPath::kFolder);
    const RelativeCase cases[] = {
        {"/x/z/f.txt", FPath::kFile, "../z/", "f.txt"},
        {"/x/y/a/f.txt", FPath::kFile, "a/", "f.txt"},  // inside: no "../"
        {"/x/y/f.txt", FPath::kFile, "", "f.txt"},
        {"/x/y/a/b", FPath::kFolder, "a/", "b"},
        {"/f.txt", FPath::kFile, "../../", "f.txt"},
        {"/q/r/s.txt", FPath::kFile, "../../q/r/", "s.txt"},
        {"/x/y", FPath::kFolder, "", "."},  // the base itself
        {"/X/Y", FPath::kFile, "", "."},    // case does not matter
        {"/x/Y/A/f.txt", FPath::kFile, "A/", "f.txt"},
    };
    for (const RelativeCase& c : cases)
    {
        const FNPath target = nativePath(c.target, c.targetType);
        FNPath relative;
        ASSERT_TRUE(relative.makeRelative(base, target)) << c.target;
        EXPECT_STREQ(relative.getFolder(), c.folder) << c.target;
        EXPECT_STREQ(relative.getName(), c.name) << c.target;
        EXPECT_EQ(relative.getType(), c.targetType) << c.target;
        EXPECT_FALSE(relative.isAbsolute()) << c.target;

        // Resolved against the same base, it names the target again.
        FNPath* back = FNPath::resolve(relative, base);
        ASSERT_NE(back, nullptr) << c.target;
        // Resolving "." leads to the base folder itself. The target "/X/Y" was given as a file, so
        // the base is the right thing to compare with in the "." rows.
        const FNPath& expected = std::string(c.name) == "." ? base : target;
        // Case is ignored because shared folders come back in the base's spelling: /x/Y/A/f.txt
        // becomes "A/" plus f.txt and resolves to /x/y/A/f.txt.
        EXPECT_TRUE(back->equalsIgnoringCase(expected)) << c.target << " -> " << fullText(*back);
        // The caller owns the path that resolve returns and must release it.
        back->release();
    }
}

TEST(RelativePaths, RefusedAndAbsoluteForms)
{
    const FNPath base = nativePath("/x/y", FPath::kFolder);
    const FNPath target = nativePath("/x/z/f.txt");

    // The base must be a folder and the target absolute; nothing changes.
    FNPath path = nativePath("/keep/me.txt");
    // The target is valid here, so the base's file type alone makes the call fail.
    EXPECT_FALSE(path.makeRelative(nativePath("/x/y", FPath::kFile), target));
    EXPECT_EQ(fullText(path), "/keep/me.txt");
    // This becomes ../z/f.txt, which makes the target of the next call relative while its base is
    // a proper folder.
    FNPath relativeTarget;
    relativeTarget.makeRelative(base, target);
    EXPECT_FALSE(path.makeRelative(base, relativeTarget));
    EXPECT_EQ(fullText(path), "/keep/me.txt");

    // The named constructor, and the in-place forms.
    const FNPath made = FNPath::FNPathRelative(base, target);
    EXPECT_EQ(fullText(made), "../z/f.txt");
    FNPath moving = target;
    ASSERT_TRUE(moving.makeRelativeTo(base));
    EXPECT_EQ(fullText(moving), "../z/f.txt");
    EXPECT_FALSE(moving.makeRelativeTo(base));  // no longer absolute
    ASSERT_TRUE(moving.makeAbsolute(base));
    EXPECT_EQ(fullText(moving), "/x/z/f.txt");
    EXPECT_TRUE(moving.isFile());
    EXPECT_FALSE(moving.makeAbsolute(base));  // already absolute
    // A path that is already absolute gives null, so there is nothing to release.
    EXPECT_EQ(FNPath::resolve(target, base), nullptr);
}

// One row: the parts of a relative path and the full text expected once it is resolved against
// /x/y.
struct ResolveCase
{
    const char* folder;
    const char* name;
    int16_t type;
    const char* result;
};

// Resolving starts at /x/y and takes the folder text one component at a time, then the name. With
// folder "../" and name "..", it goes up to /x and then to the root.
TEST(RelativePaths, ResolveStepsThroughTheFolderText)
{
    const FNPath base = nativePath("/x/y", FPath::kFolder);
    const ResolveCase cases[] = {
        {"../z/", "f.txt", FPath::kFile, "/x/z/f.txt"},
        {"a//b/", "f", FPath::kFile, "/x/y/a/b/f"},  // an empty component is skipped
        {"a/b/", "f", FPath::kFile, "/x/y/a/b/f"},
        {"a/b", "f", FPath::kFile, "/x/y/a/b/f"},  // a last component without '/'
        {"", ".", FPath::kFolder, "/x/y"},
        {"../", ".", FPath::kFolder, "/x"},
        {"", "..", FPath::kFolder, "/x"},  // ".." ascends once more
        {"../", "..", FPath::kFolder, "/"},
        {"../../", "f.txt", FPath::kFile, "/f.txt"},
        {"a/", "", FPath::kFolder, "/x/y/a/"},
    };
    for (const ResolveCase& c : cases)
    {
        const FNPath relative = relativePath(c.folder, c.name, c.type);
        FNPath* resolved = FNPath::resolve(relative, base);
        ASSERT_NE(resolved, nullptr) << c.folder << c.name;
        EXPECT_EQ(fullText(*resolved), c.result) << c.folder << c.name;
        // "." and ".." are used up as steps and leave a folder of the base's own chain, so the
        // row's type is compared only for other names.
        if (std::string(c.name) != "." && std::string(c.name) != "..")
        {
            EXPECT_EQ(resolved->getType(), c.type) << c.folder << c.name;
        }
        resolved->release();
    }

    // The relative path's file type comes along.
    FNPath typed;
    typed.setFromPortableText("f.wav");
    typed.setFolder("a");
    FFileType wave("Wave", "WAVE", "wav");
    typed.setFileType(wave);
    FNPath* resolved = FNPath::resolve(typed, base);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(fullText(*resolved), "/x/y/a/f.wav");
    EXPECT_EQ(resolved->getFileTypeRecord().getMacType(), wave.getMacType());
    resolved->release();
}

}  // namespace
