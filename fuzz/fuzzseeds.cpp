// Writes the seed corpora of the fuzz targets: what the project's own
// writers produce (archives, attribute files, defaults, presets, packed
// data, property lists) and the readers' test fixtures, each behind the
// selector byte its target expects.
//
// usage: orv_fuzz_seeds <corpus folder>   (one sub-folder per target)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmref.h"
#include "base/settings/defaults/fdefaultpool.h"
#include "base/settings/defaults/fdefaults.h"
#include "base/settings/presets/fpreset.h"
#include "base/settings/presets/fpresetlist.h"
#include "base/text/base64.h"
#include "base/text/cmregularexpression.h"
#include "base/text/cmstring.h"
#include "base/text/ftypesstring.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fsimplearchive.h"
#include "io/archives/fxmlarchive.h"
#include "io/attributes/fattributes.h"
#include "io/streams/compression/fcompressionstream.h"
#include "io/streams/compression/pzlibengine.h"
#include "io/streams/fmemorystream.h"
#include "platform/preferences/plistvalue.h"

namespace
{

namespace fs = std::filesystem;

fs::path corpus;
int written = 0;

void seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    const fs::path folder = corpus / target;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
    ++written;
}

std::string selector(unsigned choice)
{
    return std::string(1, char(choice));
}

std::string contentOf(FMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
}

std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(ORV_SOURCE_DIR) + "/io/tests/data/" + name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// A tree with a value of every kind the attribute forms store (object mode
// 2 takes a reference, 1 adopts the caller's).
CmRef<FAttributes> sampleTree()
{
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    tree->setInt64("Count", 42);
    tree->setDouble("Gain", -6.5);
    tree->setCString("Name", "Grand <Piano> & \"Hall\"", true);
    CmRef<FAttributes> inner = CmRef<FAttributes>::adopt(new FAttributes);
    inner->setInt32("Velocity", 127);
    tree->setObject("Inner", inner.get(), 2);
    tree->setObject("Title", new CmString("Upright"), 1);
    return tree;
}

// An array holding texts, one of them twice (a back-reference), and a tree.
CmRef<CmArray> sampleArray()
{
    CmRef<CmArray> array = CmRef<CmArray>::adopt(new CmArray);
    array->setOwnership(CmContainer::kOwned);
    auto* shared = new CmString("shared");
    array->add(shared);
    shared->addRef();
    array->add(shared);
    array->add(new CmString("second"));
    array->add(new CmRegularExpression("*.x?l", false));
    return array;
}

CmRef<FPresetList> samplePresets()
{
    CmRef<FPresetList> list = CmRef<FPresetList>::adopt(new FPresetList("Pianos"));
    list->add(new CmString("bright"), "Bright", true, -1);
    list->add(new CmString("warm"), "Warm", false, -1);
    list->addSubList("More");
    return list;
}

template<class Archive>
std::string archived(CmObject* object, int16_t swap)
{
    FMemoryStream stream;
    stream.setSwapFlag(swap);
    {
        Archive archive(&stream, true);
        archive.writeObject(object);
    }
    return contentOf(stream);
}

std::string xmlOf(FAttributes* tree, const char* root)
{
    FMemoryStream stream;
    {
        FXmlArchive archive(&stream, true);
        archive.writeAttributes(root, tree);
    }
    return contentOf(stream);
}

void archiveSeeds()
{
    CmRef<CmArray> array = sampleArray();
    CmRef<FAttributes> tree = sampleTree();
    for (int16_t swap : {0, 1})
    {
        const std::string order = swap ? "-swapped" : "";
        seed("newarchive", "array" + order, selector(unsigned(swap)) + archived<FNewArchive>(array.get(), swap));
        seed("newarchive", "tree" + order, selector(unsigned(swap)) + archived<FNewArchive>(tree.get(), swap));
        seed("simplearchive", "array" + order, selector(unsigned(swap)) + archived<FSimpleArchive>(array.get(), swap));
        seed("simplearchive", "tree" + order, selector(unsigned(swap)) + archived<FSimpleArchive>(tree.get(), swap));
        FMemoryStream stream;
        stream.setSwapFlag(swap);
        {
            FNewArchive archive(&stream, true);
            tree->writeToArchive(archive);
        }
        seed("binarchive", "tree" + order, selector(2u + unsigned(swap)) + contentOf(stream));
    }
    for (const char* name : {"newarchive_array.bin", "newarchive_bases.bin", "newarchive_shared.bin",
                             "newarchive_skip.bin", "newarchive_hostile_class_self_reference.bin"})
        seed("newarchive", name, selector(0) + fixture(name));
    for (const char* name : {"simplearchive_array.bin", "simplearchive_shared.bin"})
        seed("simplearchive", name, selector(0) + fixture(name));

    FMemoryStream pattern;
    {
        FNewArchive archive(&pattern, true);
        CmRegularExpression("a?b*\\*", true).writeToArchive(archive);
    }
    seed("wildcard", "stored", selector(2) + contentOf(pattern));
}

void xmlSeeds()
{
    CmRef<FAttributes> tree = sampleTree();
    seed("xmlarchive", "tree", selector(0) + xmlOf(tree.get(), "Doc"));
    for (const char* name : {"xml_parser_document.xml", "xml_writer_document.xml"})
    {
        seed("xmlparser", name, selector(0) + fixture(name));
        seed("xmlparser", std::string("comments-") + name, selector(1) + fixture(name));
        seed("xmlarchive", name, selector(0) + fixture(name));
    }
}

void settingsSeeds()
{
    FDefaultPool pool;
    FDefaults* window = pool.getGroup("Window", 3, true);
    window->setInt("Left", -20);
    window->setFloat("Zoom", 0.5);
    window->setString("Title", "Main");
    pool.setInt("GApplication", "Undo Depth", 30);
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    pool.writeToAttributes(*tree);
    seed("defaults", "defaults.xml", selector(0) + xmlOf(tree.get(), FDefaultPool::kRootName));

    CmRef<FPresetList> list = samplePresets();
    CmRef<FPreset> preset = CmRef<FPreset>::adopt(new FPreset(new CmString("soft"), "Soft"));
    seed("presets", "list-new", selector(0) + archived<FNewArchive>(list.get(), 0));
    seed("presets", "preset-new", selector(1) + archived<FNewArchive>(preset.get(), 0));
    seed("presets", "list-simple", selector(2) + archived<FSimpleArchive>(list.get(), 0));
    seed("presets", "preset-simple", selector(3) + archived<FSimpleArchive>(preset.get(), 0));
    CmRef<FAttributes> listTree = CmRef<FAttributes>::adopt(new FAttributes);
    list->writeToAttributes(*listTree);
    seed("presets", "list-xml", selector(4) + xmlOf(listTree.get(), "PresetList"));
    CmRef<FAttributes> presetTree = CmRef<FAttributes>::adopt(new FAttributes);
    preset->writeToAttributes(*presetTree);
    seed("presets", "preset-xml", selector(5) + xmlOf(presetTree.get(), "Preset"));

    const std::string plist = orv::PlistValue::xmlForStringDictionary(
        {{"Content Folder", "/media/piano"}, {"Installed", "1"}, {"Text", "a & b <c>"}});
    seed("preferences", "plist", selector(0) + plist);
    seed("preferences", "domain", selector(1) + plist);
}

void textSeeds()
{
    int number = 0;
    for (const char* text : {"", "hello", "Grand Piano\n", "\x7f\x01 abc"})
    {
        FTypes::String encoded;
        encoded.assignCString(text);
        base64Encode(encoded);
        seed("base64", "text" + std::to_string(number++), encoded.text() ? encoded.text() : "");
    }
    seed("base64", "padding", "YQ==");

    number = 0;
    for (const char* text : {"1 + 2 * 3", "(4 - 1) / 0", "\"name\" =~ \"N*\"", "\"a\" . \"b\" == \"ab\"", "((((1))))",
                             "-7 > 3 && 2 <= 2 || !0"})
        seed("expression", "expression" + std::to_string(number++), text);

    number = 0;
    for (const char* text :
         {"*.xml\nskin.xml", "a?b\nab", "\\*x\n*x", "**\n**", "Piano*Hall?\npiano grand hall", "???\naa"})
    {
        // Case-sensitive and not, in turn.
        seed("wildcard", "pattern" + std::to_string(number), selector(unsigned(number % 2)) + text);
        ++number;
    }

    number = 0;
    for (const char* text : {"http://user:pass@example.org:8080/a/b%20c.txt", "ftp://host/dir/", "file:///tmp/x",
                             "example:80", "/relative/path", "http://[::1]:0/%25%2541"})
        seed("url", "url" + std::to_string(number++), text);
}

void packedSeeds()
{
    CmRef<PZlibEngine> engine = CmRef<PZlibEngine>::adopt(new PZlibEngine);
    std::string plain;
    for (int i = 0; i < 300; ++i)
        plain += char('a' + i % 7);
    CmRef<FMemoryStream> source = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    source->write(plain.data(), int64_t(plain.size()));
    source->rewind();
    CmRef<FMemoryStream> packed = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    compressStream(source.get(), packed.get(), engine.get(), 1.0f);
    const uint32_t size = uint32_t(plain.size());
    seed("inflate", "sized", selector(0) + std::string(reinterpret_cast<const char*>(&size), 4) + contentOf(*packed));
    seed("inflate", "whole", selector(1) + contentOf(*packed));
    for (const char* name : {"zlib_python_100.bin", "zlib_python_noise.bin"})
        seed("inflate", name, selector(1) + fixture(name));

    for (const char* name : {"resource_v1.kbw", "resource_v3.kbw", "resource_qtni.kbw", "resource_v2_noengine.kbw",
                             "resource_emptyentry.kbw"})
        seed("resourcefile", name, fixture(name));
}

}  // namespace

// The libraries carry the fuzzer's coverage hooks, so this program is built
// as a fuzz target too: it writes the seeds when the fuzzer starts and ends
// before any fuzzing.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (*argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", (*argv)[0]);
        std::exit(2);
    }
    corpus = (*argv)[1];
    archiveSeeds();
    xmlSeeds();
    settingsSeeds();
    textSeeds();
    packedSeeds();
    std::printf("%d seeds in %s\n", written, corpus.c_str());
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* /*data*/, size_t /*size*/)
{
    return 0;
}
