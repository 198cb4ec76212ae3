// Writes the seed corpora of the fuzz targets: what the project's own
// writers produce (archives, attribute files, defaults, presets, packed
// data, property lists) and the readers' test fixtures, each behind the
// selector byte its target expects.
//
// usage: orv_fuzz_seeds <corpus folder>   (one sub-folder per target)

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "effects/ambience/parameters/ambiencechunk.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/voices/voicegroupnodepool.h"
#include "engine/zones/vstsample.h"
#include "fuzz/fuzzseeds.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "io/settings/presets/fpreset.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/settings/presets/fpresetpool.h"
#include "base/text/base64.h"
#include "base/text/cmregularexpression.h"
#include "base/text/cmstring.h"
#include "base/text/ftypesstring.h"
#include "gui/windowmanager/uwindowlayout.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fsimplearchive.h"
#include "io/archives/fxmlarchive.h"
#include "base/attributes/fattributes.h"
#include "io/streams/compression/fcompressionstream.h"
#include "io/streams/compression/pzlibengine.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/description/uiparser.h"
#include "gui/skin/description/uskinnodelists.h"
#include "gui/skin/resources/bitmaprecord.h"
#include "base/streams/fmemorystream.h"
#include "platform/images/platformimagecodecs.h"
#include "platform/preferences/plistvalue.h"
#include "plugin/streams/vstmemorystream.h"
#include "plugin/streams/vstpath.h"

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

std::string fileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string fixture(const std::string& name)
{
    return fileContent(std::string(ORV_SOURCE_DIR) + "/io/tests/data/" + name);
}

// Every file of a fixture folder (below the source folder) whose name ends
// in one of the extensions, behind the selector byte when choice is given.
void folderSeeds(const std::string& target, const std::string& folder, std::initializer_list<const char*> extensions,
                 int choice = -1)
{
    const fs::path root = fs::path(ORV_SOURCE_DIR) / folder;
    if (!fs::is_directory(root))
        return;
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        // Fixtures of one name in several folders ("skin.xml") each keep
        // their own seed: the seed is named by the path below the root.
        std::string seedName = fs::relative(entry.path(), root).string();
        std::replace(seedName.begin(), seedName.end(), '/', '-');
        for (const char* extension : extensions)
            if (name.size() > std::strlen(extension) &&
                name.compare(name.size() - std::strlen(extension), std::string::npos, extension) == 0)
            {
                const std::string bytes = fileContent(entry.path().string());
                seed(target, seedName, choice < 0 ? bytes : selector(unsigned(choice)) + bytes);
            }
    }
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

// The preset pool's files with the pool or a list as a root of the
// "rootObjects" form.
std::string presetRootsOf(CmObject* object, const char* rootName)
{
    FMemoryStream stream;
    {
        FXmlArchive archive(&stream, true);
        archive.addRoot(rootName, object);
        archive.writeRoots("Presets");
    }
    return contentOf(stream);
}

// The pool's "RAMPresets.xml" holding the list A, what is given, then the
// list B.
std::string ramPresetsAround(const std::string& between)
{
    const auto list = [](const char* id, int id2)
    {
        return std::string("<item><string name=\"ID\" value=\"") + id +
               "\"/><list name=\"Presets\" type=\"list\"><item><string name=\"Name\" value=\"p\"/>"
               "<obj class=\"CmString\" name=\"Object\" ID=\"" +
               std::to_string(id2) + "\"><string name=\"s\" value=\"x\"/></obj></item></list></item>\r";
    };
    return "<Presets>\r<rootObjects>\r<root name=\"Pool\">\r<list name=\"Lists\" type=\"list\">\r" + list("A", 1) +
           between + list("B", 2) + "</list>\r</root>\r</rootObjects>\r</Presets>\r";
}

// Choices 6 ("RAMPresets.xml") and 7 (a ".pxml" list file) of the presets
// target: the files as the pool writes them, the plain form earlier
// versions wrote, and the damaged shapes that must load what they can: an
// object, a list or an item of a value where a tree of "Lists" belongs.
void poolFileSeeds()
{
    FPresetPool pool;
    pool.getList("Pianos", false)->mergeFrom(*samplePresets());
    CmRef<FPresetList> own = samplePresets();
    own->addSubList("Soft")->add(new CmString("soft"), "Soft", true, -1);
    seed("presets", "pool-roots", selector(6) + presetRootsOf(&pool, "Pool"));
    seed("presets", "list-roots", selector(7) + presetRootsOf(own.get(), "PresetList"));
    CmRef<FAttributes> plain = CmRef<FAttributes>::adopt(new FAttributes);
    plain->setObject("Pool", &pool, 0);
    seed("presets", "pool-plain", selector(6) + xmlOf(plain.get(), "Presets"));
    seed("presets", "pool-object-for-tree",
         selector(6) +
             ramPresetsAround("<obj class=\"FPresetList\" ID=\"7\"><string name=\"ID\" value=\"X\"/></obj>\r"));
    seed("presets", "pool-list-for-tree",
         selector(6) + ramPresetsAround(
                           "<list name=\"X\" type=\"list\"><item><string name=\"ID\" value=\"X\"/></item></list>\r"));
    seed("presets", "pool-value-for-tree", selector(6) + ramPresetsAround("<item value=\"5\"/>\r"));
    seed("presets", "pool-values-for-presets",
         selector(6) + ramPresetsAround("<item><string name=\"ID\" value=\"C\"/><list name=\"Presets\" "
                                        "type=\"int\"><item value=\"1\"/></list></item>\r"));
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
    poolFileSeeds();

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

    number = 0;
    for (const char* text :
         {"HTTP/1.0 200 OK\r\nContent-Length: 12\r\nServer: t\r\n\r\nhello world!", "HTTP/1.0 404 Not Found\n\nGONE",
          "HTTP/1.0 301 Moved\r\nLocation: http://user@example.org:81/a%20b\r\n\r\nHTTP/1.0 200 OK\r\n\r\n",
          "HTTP/1.0 407 Proxy\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\nHTTP/1.0 200 OK\r\n\r\n",
          "HTTP/1.0 401 Who\r\nWWW-Authenticate: Digest realm\r\ncontent-length:7\r\n\r\n"})
        seed("httphead", "head" + std::to_string(number++), text);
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

// Compiled-skin caches: the lists of a small skin (whole and read for the
// header alone), and bitmap records raw and packed.
void compiledSkinSeeds()
{
    registerZlibCompressor();
    const std::string text = "<skin><header><info name=\"Skin-Name\" value=\"Seed\"/><include file=\"a.xml\" "
                             "condition=\"x\"/></header><resources><bitmap name=\"b\" path=\"b.png\"/>"
                             "</resources><scheme><color name=\"c\" value=\"#102030\"/></scheme><templates>"
                             "<template name=\"t\" size=\"0,0,20,20\" sizelimit=\"1,2,3,4\"><view focus=\"no\"/>"
                             "<slider name=\"s\" bitmap=\"b\"/><optmenu name=\"m\" popup-size=\"1,2,3,4\"/>"
                             "</template></templates></skin>";
    UIParser parser(text.c_str(), int32_t(text.size()));
    if (parser.parse(nullptr))
    {
        CmRef<UIDescription> description = CmRef<UIDescription>::adopt(parser.takeDescription(true));
        CmRef<FMemoryStream> lists = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        USkinNodeLists::writeDescription(*lists, *description, "en");
        seed("compiledskin", "lists", selector(0) + contentOf(*lists));
        seed("compiledskin", "header", selector(1) + contentOf(*lists));
    }
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(3, 2), 32));
    for (float level : {0.0f, 1.0f})
    {
        CmRef<FMemoryStream> record = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        writeBitmapRecord(*record, *bitmap, level);
        seed("compiledskin", level > 0 ? "bitmap-packed" : "bitmap-raw", selector(2) + contentOf(*record));
    }
}

// Bytes past the fourth are zero.
std::string le(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char(i < 4 ? value >> (8 * i) : 0);
    return out;
}

std::string be(uint32_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char(i < 4 ? value >> (8 * i) : 0);
    return out;
}

// Small sample files: WAVE with an odd "inst" chunk and a loop, AIFF and
// AIFC with markers and an instrument chunk.
void sampleSeeds()
{
    std::string samples;
    for (int i = 0; i < 64; ++i)
        samples += le(uint32_t(i * 500), 2);
    std::string wave = "WAVE" + std::string("fmt ") + le(16, 4) + le(1, 2) + le(1, 2) + le(44100, 4) + le(88200, 4) +
                       le(2, 2) + le(16, 2);
    wave += "inst" + le(7, 4) + std::string("\x3c\0\0\x30\x48\x01\x7f", 7) + '\0';
    wave += "smpl" + le(60, 4) + le(0, 4 * 3) + le(60, 4) + le(0, 4 * 3) + le(1, 4) + le(0, 4) + le(0, 4) + le(0, 4) +
            le(8, 4) + le(40, 4) + le(0, 4 * 2);
    wave += "data" + le(uint32_t(samples.size()), 4) + samples;
    seed("samplefile", "loop.wav", "RIFF" + le(uint32_t(wave.size()), 4) + wave);
    seed("wavepeakcache", "loop.wav", "RIFF" + le(uint32_t(wave.size()), 4) + wave);
    seed("sampleencoding", "loop.wav", "RIFF" + le(uint32_t(wave.size()), 4) + wave);
    // A Giga set in one part, and a first part that promises a second.
    seed("gigapart", "whole_H1.gi!", "RIFF" + le(uint32_t(wave.size()), 4) + wave);
    seed("gigapart", "first_H1.gi!", "RIFF" + le(uint32_t(2 * wave.size() + 8), 4) + wave);

    std::string big;
    for (int i = 0; i < 64; ++i)
        big += be(uint32_t(i * 500), 2);
    const std::string rate("\x40\x0e\xac\x44\0\0\0\0\0\0", 10);
    const std::string comm = be(1, 2) + be(64, 4) + be(16, 2) + rate;
    const std::string markers = be(2, 2) + be(1, 2) + be(8, 4) + '\x01' + 'a' + be(2, 2) + be(40, 4) + '\x01' + 'b';
    const std::string inst =
        std::string("\x3c\0\x30\x48\x01\x7f", 6) + be(0, 2) + be(1, 2) + be(1, 2) + be(2, 2) + be(0, 2 * 3);
    const std::string ssnd = "SSND" + be(uint32_t(8 + big.size()), 4) + be(0, 8) + big;
    std::string aiff = "AIFF" + std::string("COMM") + be(18, 4) + comm + "MARK" + be(uint32_t(markers.size()), 4) +
                       markers + "INST" + be(20, 4) + inst + ssnd;
    seed("samplefile", "loop.aif", "FORM" + be(uint32_t(aiff.size()), 4) + aiff);
    std::string aifc = "AIFC" + std::string("COMM") + be(27, 4) + comm + "NONE" + '\x04' + "none" + '\0' + ssnd;
    seed("samplefile", "odd.aifc", "FORM" + be(uint32_t(aifc.size()), 4) + aifc);
    seed("sampleencoding", "loop.aif", "FORM" + be(uint32_t(aiff.size()), 4) + aiff);
    seed("sampleencoding", "odd.aifc", "FORM" + be(uint32_t(aifc.size()), 4) + aifc);
    folderSeeds("samplefile", "engine/tests/data/import", {".rx2", ".rex"});
}

// The program tree's engine hooks the writers need: a store for zones.
struct SeedSampler : IVstSampler
{
    CmRef<VstSamplesPool> pool = CmRef<VstSamplesPool>::adopt(new VstSamplesPool(nullptr, nullptr));
    VoiceGroupNodePool nodes;
    IVstSampleStore* getSampleStore() const override { return pool.get(); }
    VoiceGroupNodePool* getVoiceGroupNodePool() const override { return const_cast<VoiceGroupNodePool*>(&nodes); }
    int32_t getTotalOutputCount() const override { return 0; }
};

std::string memoryContent(VstMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getBuffer()), size_t(stream.getDataSize()));
}

void zoneSeeds()
{
    SeedSampler sampler;
    CmRef<VstSamplerPatch> root = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(&sampler, nullptr, "ROOT PATCH"));
    VstSamplerPatch* program = root->addChildFolder();
    program->setRoot(root.get());
    program->setName("Seed");
    const VstPath wave("/tmp/seed.wav");
    for (int k = 0; k < 2; ++k)
    {
        VstSample* zone = sampler.pool->createSample(program);
        zone->setName(k == 0 ? "low" : "high");
        zone->setSampleFile(&wave);
        zone->setRange(KeyVelocityRange(k * 60, k * 60 + 59, 1, 127));
        zone->setSampleRange(10, 60, 0);
        zone->getLoop(0)->start = 20;
        zone->getLoop(0)->end = 40;
        zone->getLoop(0)->mode = 1;
        zone->sortIndex = VstSamplerPatch::kMaxSamples;
        program->addSample(zone);
    }
    VstSample* first = program->getSample(0);
    VstMemoryStream zoneChunk;
    zoneChunk.setSwapBytes(1);
    first->writeChunk(&zoneChunk);
    seed("zonechunk", "zone", selector(0) + memoryContent(zoneChunk));
    // A zone chunk cut short after its version, as damaged program data
    // holds it: the zone is left a path without text.
    const char cutShort[] = {'V', 'x', 'S', 'm', 0, 0, 0, 5, 0, 0, 0x10, 0x18, 0};
    seed("zonechunk", "zone-cut-short", selector(0) + std::string(cutShort, sizeof cutShort));
    VstMemoryStream patchChunk;
    patchChunk.setSwapBytes(1);
    program->writeChunk(&patchChunk);
    seed("zonechunk", "patch", selector(2) + memoryContent(patchChunk));
    // The browser's listing of program and bank files: the program chunk in
    // an .fxp, twice in an .fxb bank after its global chunk, and bare.
    const std::string chunk = memoryContent(patchChunk);
    const std::string fxp = "CcnK" + be(0, 4) + "FPCh" + be(1, 4) + "QtNi" + be(1, 4) + be(0, 4) +
                            std::string(28, '\0') + be(uint32_t(chunk.size()), 4) + chunk;
    std::string bank = "Vexo" + be(0, 4) + be(4120, 4) + be(0, 4) + be(1016, 4) + std::string(36, '\0') + be(2, 4);
    bank += std::string(1024 - bank.size(), '\0') + "VxGl" + be(32, 4) + std::string(32, '\0') + chunk + chunk;
    const std::string fxb = "CcnK" + be(0, 4) + "FBCh" + be(1, 4) + "QtNi" + be(1, 4) + be(1, 4) +
                            std::string(128, '\0') + be(uint32_t(bank.size()), 4) + bank;
    seed("browserprogram", "program.fxp", selector(0) + fxp);
    seed("browserprogram", "bank.fxb", selector(1) + fxb);
    seed("sampleencoding", "program.fxp", fxp);
    seed("sampleencoding", "bank.fxb", fxb);
    seed("browserprogram", "patch", selector(2) + chunk);

    char region[4 * VstSample::kRegionLineSize] = {};
    first->writeRegionXml(region, sizeof region, 1);
    seed("import", "regions.xml",
         selector(0) + "<?xml version=\"1.0\"?>\r<vst-xml>\r<originator>Orvelune</originator>\r" + region +
             "</vst-xml>\r");
    seed("import", "program.txt",
         selector(1) + "vst samples,default,.,x,\r\n1,0,100,60,low,a.wav,1,127,0,59,1,1,0,4,\r\n"
                       "2,10,50,72,high,b.wav,1,127,60,127,1,1,1,2,\r\n");
    root = CmRef<VstSamplerPatch>();
}

void programSeeds()
{
    for (const char* name : {"clamps.fxb", "old4105.fxb", "refused4104.fxb"})
        seed("programfile", name,
             selector(2) + fileContent(std::string(ORV_SOURCE_DIR) + "/engine/tests/data/fxpfiles/" + name));
    for (const char* name : {"empty.fxp", "foreign.fxp", "truncated.fxp"})
        seed("programfile", name,
             selector(0) + fileContent(std::string(ORV_SOURCE_DIR) + "/engine/tests/data/fxpfiles/" + name));
    folderSeeds("import", "engine/tests/data/import", {".rx2", ".rex"}, 2);
    folderSeeds("import", "engine/tests/data/import", {".zgr"}, 3);

    AmbienceProgram programs[kAmbienceProgramCount];
    seed("reverbchunk", "program", selector(0) + AmbienceChunk::programText(programs[0]));
    seed("reverbchunk", "bank", selector(1) + AmbienceChunk::bankText(programs, 1, true));
}

void guiSeeds()
{
    folderSeeds("images", "gui/tests/data/images", {".png"}, 0);
    folderSeeds("images", "gui/tests/data/images", {".png"}, 2);
    folderSeeds("images", "gui/tests/data/images", {".bmp"}, 3);
    const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    std::vector<uint8_t> jpeg;
    if (PlatformImageCodecs::encode("public.jpeg", reinterpret_cast<const uint8_t*>(pixels), 2, 2, 8, jpeg))
    {
        const std::string bytes(jpeg.begin(), jpeg.end());
        seed("images", "quadrants.jpg", selector(1) + bytes);
        seed("images", "quadrants-handler.jpg", selector(2) + bytes);
    }
    folderSeeds("skin", "gui/tests/data/skins", {".xml"});
    // Templates that the builder nests: a view naming another template, one
    // inside a row, and an extensible view with a base template.
    seed("skin", "nested-templates.xml",
         "<skin><templates><template name=\"leaf\" size=\"0,0,40,20\"><view title=\"x\" size=\"0,0,10,10\"/>"
         "</template><template name=\"middle\"><view name=\"leaf\" size=\"5,5,0,0\"/><row><view name=\"leaf\"/>"
         "</row></template><template name=\"top\" size=\"0,0,200,100\"><view name=\"middle\"/>"
         "<extensible name=\"glob|n\" base=\"leaf\" extension=\"middle\"/></template></templates></skin>");
    folderSeeds("userparams", "editor/tests/data/quickcontrols", {".vstxml"});
    folderSeeds("userparams", "product/tests/data/vstxml", {".vstxml"});
    folderSeeds("translation", "gui/tests/data/language", {".xml"}, 0);
    folderSeeds("translation", "gui/tests/data/language", {".xml"}, 1);
    folderSeeds("keycommands", "appframework/tests/data/keycommands", {".key", ".xml"}, 0);
    folderSeeds("keycommands", "appframework/tests/data/keycommands", {".mac"}, 1);
    folderSeeds("windowlayouts", "gui/tests/data/windowlayouts", {".bin"}, 1);
    {
        // The settings file as the window manager writes it.
        CmRef<UWindowManager> manager = CmRef<UWindowManager>::adopt(new UWindowManager);
        FAttributes layouts;
        for (const char* name : {"Desk", "Mixer"})
        {
            FAttributes* layout = new FAttributes;
            UWindowLayout(name, UWindowLayout::kLocked).writeToAttributes(*layout);
            layouts.appendSubAttributes("Layouts", layout);
        }
        manager->readFromAttributes(layouts);
        FAttributes tree;
        manager->writeToAttributes(tree);
        CmRef<FMemoryStream> xml = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        FXmlArchive(xml.get(), true).writeAttributes(UWindowManager::kRootName, &tree);
        seed("windowlayouts", "layouts.xml", selector(0) + contentOf(*xml));
    }
    folderSeeds("midifile", "tools/demo", {".mid"});
}

void newerFormatSeeds()
{
    // The piano's preset files: the reader's fixtures and the factory file
    // of the bundle's resources (the writer's file of all ten categories
    // comes from newerReaderSeeds).
    folderSeeds("presetfiles", "product/tests/data/presets", {".xml", ".XML"});
    folderSeeds("presetfiles", "product/bundle/resources", {"Presets.xml"});
    folderSeeds("soundfont", "fuzz/seeds/soundfont", {".sf2"});
    folderSeeds("keycommands", "appframework/tests/data/keycommands", {".bin"}, 2);
}

}  // namespace

void writeSeed(const std::string& target, const std::string& name, const std::string& bytes)
{
    seed(target, name, bytes);
}

std::string seedSelector(unsigned choice)
{
    return selector(choice);
}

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
    compiledSkinSeeds();
    sampleSeeds();
    zoneSeeds();
    programSeeds();
    guiSeeds();
    newerFormatSeeds();
    newerReaderSeeds();
    std::printf("%d seeds in %s\n", written, corpus.c_str());
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* /*data*/, size_t /*size*/)
{
    return 0;
}
