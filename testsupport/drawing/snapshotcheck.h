#pragma once
// Picture tests against committed references: a drawn picture (32-bit
// premultiplied ARGB, cairo's layout) is compared with snapshots/<name>.png
// of the source tree.
//
// The comparison forgives only the greys of antialiasing: a pixel counts as
// different when no pixel within `radius` of it in the other picture comes
// within `channel` on every component, in either direction, and a handful
// of such pixels pass (`minimum`, plus a `fraction` of the picture), far
// fewer than one glyph changes. The radius is 0 by default: the tests draw
// with the fixture fonts, so text lands on the same pixels on every machine,
// and a value shown with one digit changed, a word changed or a control
// moved by a pixel fails the check.
//
// Every check writes what it saw to the build tree, never over the
// reference: <build>/snapshots/actual/<name>.png and, when it fails,
// <name>-diff.png (the reference greyed, the differing pixels red).
// With ORV_UPDATE_SNAPSHOTS=1 in the environment the check writes the
// picture as the new reference instead and passes (scripts/update-snapshots.sh).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport
{

// A rectangle of a picture, left and top inside, right and bottom outside.
struct SnapshotRegion
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct SnapshotTolerance
{
    int32_t channel = 48;  // largest difference of one component that still matches
    int32_t radius = 0;    // how far a matching pixel may lie
    double fraction = 0;   // differing pixels allowed, as a share of the picture
    int32_t minimum = 4;   // differing pixels allowed in any picture
    // Parts whose pixels never count (a scratch folder's random name, say).
    std::vector<SnapshotRegion> ignored;
};

// A picture held as rows of native ARGB words.
struct SnapshotPicture
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The pixels of a buffer (rowBytes per row).
SnapshotPicture pictureFromPixels(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes);
// The PNG file at path; an empty picture when it cannot be read.
SnapshotPicture readSnapshotPng(const std::string& path);
bool writeSnapshotPng(const std::string& path, const SnapshotPicture& picture);

// The number of differing pixels (as above) and, when mask is given, one
// word per pixel of actual: non-zero where it differs. Pictures of another
// size differ in every pixel.
int32_t countDifferingPixels(const SnapshotPicture& actual, const SnapshotPicture& reference,
                             const SnapshotTolerance& tolerance, std::vector<uint8_t>* mask = nullptr);
int32_t allowedDifferingPixels(const SnapshotPicture& picture, const SnapshotTolerance& tolerance);

// The reference file of a name, snapshots/<name>.png in the source tree,
// and the folder the checks write into.
std::string snapshotReferencePath(const std::string& name);
std::string snapshotOutputFolder();

// The check (see above); the message names the files to look at.
::testing::AssertionResult matchesSnapshot(const std::string& name, const SnapshotPicture& picture,
                                           const SnapshotTolerance& tolerance = {});
::testing::AssertionResult matchesSnapshot(const std::string& name, const uint8_t* pixels, int32_t width,
                                           int32_t height, int32_t rowBytes, const SnapshotTolerance& tolerance = {});
// The picture as the code under test writes it: write gets a path in the
// output folder (a window's writePng, say); false from it fails the check.
::testing::AssertionResult matchesSnapshot(const std::string& name, const std::function<bool(const char*)>& write,
                                           const SnapshotTolerance& tolerance = {});

}  // namespace testsupport
