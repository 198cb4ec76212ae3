// The library's process-wide start-up and shut-down as a host drives them
// through the instrument entry: the services of the first start, shared by
// later instances; the bundle and skin path; the bundle's icon on alerts;
// the category readers the start registers; and a start, shut-down and
// second start that render alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/commands/gactionprocessor.h"
#include "base/hooks/fterminator.h"
#include "base/object/fclassregistry.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/full/vexorafulleditor.h"
#include "editor/main/vexoraeditor.h"
#include "editor/schemes/vexorascheme.h"
#include "engine/categories/vspatchcategoryindex.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/programfileprobes.h"
#include "gui/application/uapplication.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/uiconbitmap.h"
#include "gui/controls/uimage.h"
#include "gui/fonts/ufont.h"
#include "gui/fonts/ufontmetrics.h"
#include "gui/fonts/ufonttable.h"
#include "gui/icons/uicondict.h"
#include "gui/links/ghtmlbrowser.h"
#include "gui/progress/ualertdialog.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/skinelementtable.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/resources/archiveformatdesc.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/resources/fresourcearchive.h"
#include "platform/audiounit/audiounitcalls.h"
#include "platform/audiounit/audiounittypes.h"
#include "platform/audiounit/componentregistry.h"
#include "platform/files/platformfolders.h"
#include "platform/icons/platformicons.h"
#include "platform/modules/platformbundle.h"
#include "platform/modules/pluginbundle.h"
#include "platform/tests/icons/iconbundle.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/archives/archiveinfocache.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/shell/vstpluginapplication.h"
#include "plugin/streams/vstpath.h"
#include "product/bundle/bundleproperties.h"
#include "product/bundle/componententries.h"
#include "product/bundle/librarystartup.h"
#include "product/bundle/vstsampleredit.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "product/tests/bundle/librarystatescope.h"
#include "testsupport/filebytes.h"
#include "testsupport/scopedenv.h"
#include "testsupport/sinewave.h"
#include "testsupport/tempfolder.h"

namespace fs = std::filesystem;

namespace
{

// Serves both as the largest slice announced to the unit and as the frames of each render call, so
// a call never asks for more than was announced. With kBlocks it gives 256 * 24 = 6144 frames per
// channel, 128 ms at 48000 Hz.
constexpr uint32_t kBlock = 256;
constexpr int32_t kBlocks = 24;

// The instrument entry registered as a host does, the user's settings folder
// in a scratch folder; the library is shut down again after each case.
class LibraryStartUpTest : public ::testing::Test
{
protected:
    // Registering the entry must not start the library by itself: the cases that begin by
    // expecting the library or the platform's folders to be down rely on it. The start comes with
    // the first open().
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        ComponentDescription description;
        description.componentType = kAudioUnitType_MusicDevice;
        description.componentSubType = kCPlugInViewSubType;
        description.componentManufacturer = kCPlugInViewManufacturer;
        instrument = RegisterComponent(description, "Orvelune", &VstSamplerEditEntry);
        ASSERT_NE(instrument, nullptr);
    }
    void TearDown() override
    {
        // A case may have shut the library down itself, as the alert case does, so only a running
        // one is shut down here. The component stays registered until that is done.
        if (isLibraryStarted())
            shutDownLibrary();
        EXPECT_EQ(UnregisterComponent(instrument), noErr);
    }

    // Opens an instance that the case must close with CloseComponent. A failed open is only
    // recorded here and should leave the null pointer, so callers check the result before they use
    // it.
    ComponentInstance open()
    {
        ComponentInstance unit = nullptr;
        EXPECT_EQ(OpenAComponent(instrument, &unit), noErr);
        return unit;
    }
    // Gets the C++ object behind an instance by asking for it as a property. The answer is null
    // when the property call fails or when the plug-in is of another class. The pointer is
    // borrowed; no case releases it.
    static VstSamplerEdit* objectOf(ComponentInstance unit)
    {
        CPlugIn* stored = nullptr;
        uint32_t size = sizeof stored;
        if (AudioUnitGetProperty(unit, kCPlugInProperty_PlugIn, kAudioUnitScope_Global, 0, &stored, &size) != noErr)
            return nullptr;
        return dynamic_cast<VstSamplerEdit*>(stored);
    }
    // A region document playing a sine over every key.
    std::string sineRegions()
    {
        // Both files have fixed names in the scratch folder, so a later call writes the same paths
        // again and the document names the same wave.
        const std::string wave = scratch.at("sine.wav");
        testsupport::writeSineWave(wave, 440.0, 48000);
        const std::string document = scratch.at("sine.xml");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the document before its path is handed out. Root key 69 is the MIDI number of A4, 440
        // Hz, so note 69 plays the sine at its own pitch.
        std::ofstream(document) << "<?xml version=\"1.0\"?>\n<vst-xml>\n<region id=\"1\" name=\"tone\">\n<filename>"
                                << wave
                                << "</filename>\n<startKey>0</startKey><endKey>127</endKey><rootKey>69</rootKey>\n"
                                   "</region>\n</vst-xml>\n";
        return document;
    }
    // Opens an instance, loads the sine regions, plays an A4 offline and
    // closes it again; both channels, block after block.
    std::vector<float> renderOnce()
    {
        ComponentInstance unit = open();
        std::vector<float> out;
        // An instance that did not open gives an empty vector, which the caller's size check turns
        // into a failure.
        if (!unit)
            return out;
        // The stream format and the slice size are set before AudioUnitInitialize, because an
        // audio unit may allocate for them while it initializes and may refuse to change them
        // afterwards.
        AUStreamFormat format;
        format.sampleRate = 48000;
        format.channelsPerFrame = 2;
        EXPECT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format,
                                       sizeof format),
                  noErr);
        const uint32_t maxFrames = kBlock;
        EXPECT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                       &maxFrames, sizeof maxFrames),
                  noErr);
        EXPECT_EQ(AudioUnitInitialize(unit), noErr);
        const int32_t level = kVstSamplerEditProcessLevel_Offline;
        EXPECT_EQ(AudioUnitSetProperty(unit, kVstSamplerEditProperty_ProcessLevel, kAudioUnitScope_Global, 0, &level,
                                       sizeof level),
                  noErr);
        // The path is passed as bytes with its length, and the size + 1 below takes the
        // terminating zero along.
        const std::string regions = sineRegions();
        EXPECT_EQ(AudioUnitSetProperty(unit, kVstSamplerEditProperty_RegionFile, kAudioUnitScope_Global, 0,
                                       regions.c_str(), uint32_t(regions.size() + 1)),
                  noErr);
        // Note-on on the first channel, key 69, velocity 100, at frame offset 0 of the next slice.
        // No note-off follows, so the key stays held through all the blocks.
        EXPECT_EQ(MusicDeviceMIDIEvent(unit, 0x90, 69, 100, 0), noErr);
        // One array for both channels, one after the other: samples 0 to 255 are the left channel,
        // 256 to 511 the right one.
        std::vector<float> samples(size_t(kBlock) * 2);
        AudioBuffer buffers[2];
        AudioBufferList list;
        list.numberBuffers = 2;
        list.buffers = buffers;
        for (int32_t block = 0; block < kBlocks; ++block)
        {
            // Cleared before each call, so that a block the unit leaves unwritten counts as
            // silence and does not repeat the block before it.
            std::fill(samples.begin(), samples.end(), 0.0f);
            for (int channel = 0; channel < 2; ++channel)
            {
                // The buffer fields are set anew for each block, since a render call may change
                // the sizes or pointers in the list it is given.
                buffers[channel].numberChannels = 1;
                buffers[channel].dataByteSize = kBlock * sizeof(float);
                buffers[channel].data = samples.data() + channel * kBlock;
            }
            uint32_t flags = 0;
            AudioTimeStamp stamp;
            // The time stamp runs on without gaps: block 0 starts at sample 0, block 3 at 3 * 256
            // = 768.
            stamp.sampleTime = double(block) * kBlock;
            EXPECT_EQ(AudioUnitRender(unit, &flags, &stamp, 0, kBlock, &list), noErr);
            // Appends left, then right, for each block, so the channels are not interleaved sample
            // by sample: the right channel of block 1 starts at 512 + 256 = 768.
            out.insert(out.end(), samples.begin(), samples.end());
        }
        AudioUnitUninitialize(unit);
        EXPECT_EQ(CloseComponent(unit), noErr);
        return out;
    }

    // Put back after the shut-down of TearDown.
    bundletest::LibraryStateScope libraryState;
    // Must stay declared before config, whose initializer asks it for a path. Members are
    // destroyed in reverse order, so the environment variable's scope ends while the folder object
    // still exists.
    orvtest::TempFolder scratch;
    orvtest::ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config").c_str()};
    Component instrument = nullptr;
};

// What one start made, to compare two instances or two starts.
struct Services
{
    // The default initializers ask the getters when an object is made, so each Services() is a
    // snapshot of that moment. Giving all seven values in braces skips the getters.
    UApplication* application = UApplication::get();
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    UScheme* scheme = UScheme::getMainScheme();
    UScheme* dialogScheme = UScheme::getDialogScheme();
    UIconDict* icons = UIconDict::getInstance();
    GHTMLBrowser* browser = GHTMLBrowser::getInstance();
    GActionProcessor* history = GActionProcessor::existingDefaultProcessor();
    // Compares addresses only. That proves the same services while they stay alive, but not across
    // a shut-down, where a new object may get an old address.
    bool operator==(const Services&) const = default;
};

// FTerminator is given a plain function, which can capture nothing, so the count lives here. The
// case that uses it sets it to zero first.
int terminatorCalls = 0;
bool countTerminatorCall()
{
    ++terminatorCalls;
    return true;
}

}  // namespace

// A plain TEST without the fixture: the function works without a registered component or a started
// library.
TEST(LibraryBundle, TheBundleIsThreeFoldersAboveTheLibrary)
{
    // From "/opt/hosts/Orvelune.component/Contents/Linux/Orvelune.so" the file, "Linux" and
    // "Contents" are taken off. When nothing is left above "Contents", or the path has too few
    // folders, the answer is the empty string.
    const struct
    {
        const char* image;
        const char* bundle;
    } cases[] = {
        {"/opt/hosts/Orvelune.component/Contents/Linux/Orvelune.so", "/opt/hosts/Orvelune.component"},
        {"/Orvelune.component/Contents/Linux/Orvelune.so", "/Orvelune.component"},
        {"/Contents/Linux/Orvelune.so", ""},
        {"Orvelune.so", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bundleFolderOfImage(c.image), c.bundle) << c.image;
}

TEST_F(LibraryStartUpTest, TheStartUpFindsThePlatformsFoldersAndTheSettingsLastToTheNextStart)
{
    ASSERT_FALSE(PlatformFolders::isStarted());
    ComponentInstance unit = open();
    ASSERT_NE(unit, nullptr);
    // The settings folder is named after the application's title; the
    // bundle is the one the library's start-up found around its code.
    const std::string settings = scratch.at("config/Orvelune 2");
    EXPECT_EQ(PlatformFolders::getFolder(PlatformFolders::kPreferences), settings);
    EXPECT_TRUE(fs::is_directory(settings));
    EXPECT_EQ(PlatformFolders::getFolder(PlatformFolders::kBundleContents), getPluginBundleFolder() + "/Contents");
    EXPECT_FALSE(PlatformFolders::getFolder(PlatformFolders::kTemporary).empty());
    // The native file system's default folder (where folder selectors
    // start) is the bundle's.
    char folder[FNPath::kNativeSize];
    FNFileSystem::getNative()->getDefaultFolder()->toNative(folder);
    EXPECT_EQ(std::string(folder), getPluginBundleFolder() + "/Contents");
    // Set through the pool of the first start and read back through that of the second, so the
    // value has to pass through the settings file in between.
    ASSERT_TRUE(FDefaultPool::get()->setInt("LibraryStartUpTest", "Kept", 42));
    EXPECT_EQ(CloseComponent(unit), noErr);

    // Closing writes the settings file; the platform's folders go with the
    // toolkit.
    shutDownLibrary();
    EXPECT_TRUE(fs::is_regular_file(settings + "/Defaults.xml"));
    EXPECT_FALSE(PlatformFolders::isStarted());

    unit = open();
    ASSERT_NE(unit, nullptr);
    // Starts at 0, so the 42 below can only come from a successful read. The second start finds
    // the file because XDG_CONFIG_HOME still names the scratch folder.
    int32_t kept = 0;
    EXPECT_TRUE(FDefaultPool::get()->getInt("LibraryStartUpTest", "Kept", &kept));
    EXPECT_EQ(kept, 42);
    EXPECT_EQ(CloseComponent(unit), noErr);
}

TEST_F(LibraryStartUpTest, TheFirstInstanceStartsTheServicesThatASecondOneShares)
{
    EXPECT_FALSE(isLibraryStarted());
    ComponentInstance first = open();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(isLibraryStarted());
    // Taken only after the first open, since before it there are no services to record. The later
    // snapshots are held against this one.
    const Services started;
    auto* application = cmCast<VSTPluginApplication>(started.application);
    ASSERT_NE(application, nullptr);
    EXPECT_STREQ(application->getTitle(), "Orvelune 2");
    EXPECT_NE(cmCast<VexoraScheme>(started.scheme), nullptr);
    EXPECT_EQ(UScheme::getCurrentScheme(), started.scheme);
    EXPECT_NE(cmCast<VexoraDialogScheme>(started.dialogScheme), nullptr);
    ASSERT_NE(started.fileSystem, nullptr);
    EXPECT_EQ(getActiveFileSystem(), started.fileSystem);
    EXPECT_TRUE(started.fileSystem->getFlags() & FVstFileSystem::kReadInfoOnMount);
    EXPECT_NE(started.icons, nullptr);
    EXPECT_NE(started.browser, nullptr);
    EXPECT_NE(started.history, nullptr);
    // These belong together: the format version in force is 3, "QtNi" is the tag looked up for
    // version 3, and new archives are written as version 3.
    EXPECT_EQ(resourceFileFormatVersion, 3);
    EXPECT_EQ(getArchiveFormatTag(3), makeArchiveTag("QtNi"));
    EXPECT_EQ(getArchiveWriteVersion(false), 3);
    EXPECT_EQ(ArchiveInfoCache::getContentName(), "Vexora Content");

    ComponentInstance second = open();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Services(), started);
    // Asserted rather than expected, because the next line reads index 1. The list keeps the order
    // of opening, so the second instance comes at index 1.
    ASSERT_EQ(application->getPlugIns().size(), 2u);
    EXPECT_EQ(application->getPlugIns()[1], objectOf(second));
    EXPECT_EQ(CloseComponent(second), noErr);
    EXPECT_EQ(CloseComponent(first), noErr);
    // The services outlive the instances.
    EXPECT_EQ(Services(), started);
    // The application may still be asked here, as it lives on after its last instance. Its list
    // must have lost both plug-ins.
    EXPECT_TRUE(application->getPlugIns().empty());
}

TEST_F(LibraryStartUpTest, TheStandardFontsHaveFacesOfTheFontTableOnceAnInstanceOpened)
{
    // Both helpers are made before open(), which starts the library, and they are destroyed at the
    // end of the body, before TearDown shuts it down.
    FixtureFonts fonts;
    FixedLanguage english(ULanguageInfo::kEnglish);
    ComponentInstance unit = open();
    ASSERT_NE(unit, nullptr);
    // The text stream viewer's font: "Courier" at 14 points.
    UFont courier = UFont::UFontStandard(3, 14, 0, 0, 1.0f);
    UFontTable* table = UFontTable::instance();
    // Found by a walk through the whole table comparing ids; the flag stays set once one face has
    // matched.
    bool known = false;
    for (int32_t i = 0; i < table->getFontCount(); ++i)
        known = known || table->getFontAt(i)->getFontId() == courier.getFontId();
    EXPECT_TRUE(known) << "id " << courier.getFontId();
    EXPECT_GT(courier.getMetrics()->values.ascent, 0.5f);
    EXPECT_EQ(CloseComponent(unit), noErr);
}

TEST_F(LibraryStartUpTest, TheSkinLiesInTheResourcesOfTheBundleHoldingTheLibrary)
{
    ComponentInstance unit = open();
    ASSERT_NE(unit, nullptr);
    // Linked into this program, the library's own file is the program.
    const std::string image = platformbundle::getImagePathOf(reinterpret_cast<const void*>(&startUpLibrary));
    ASSERT_FALSE(image.empty());
    const std::string bundle = getPluginBundleFolder();
    EXPECT_EQ(bundle, bundleFolderOfImage(image));
    // getSkinPath hands its caller a reference, which adopt takes over without adding another.
    // Only the name is checked in this case, not that a pack lies there.
    CmRef<FNPath> skin = CmRef<FNPath>::adopt(getSkinPath());
    ASSERT_NE(skin, nullptr);
    char native[FNPath::kNativeSize];
    skin->toNative(native);
    EXPECT_EQ(std::string(native), bundle + "/Contents/Resources/skin.kbw");
    EXPECT_EQ(CloseComponent(unit), noErr);
}

// A sampler whose bundle is the built one.
class BuiltBundleSampler : public VstSampler
{
public:
    // While the VstSampler constructor runs, a call of getDirectory still reaches the base class's
    // own, because the override and contents belong to a part not yet built.
    BuiltBundleSampler() : VstSampler(nullptr, 1, 0) {}
    const char* getDirectory() override { return contents.c_str(); }
    const std::string contents = std::string(ORV_PLUGIN_BUNDLE) + "/Contents/";
};

// The names of the templates of the loaded skin, in their order.
std::vector<std::string> loadedTemplateNames()
{
    // With no description loaded, or no templates section in it, the list stays empty. Children of
    // the section that are not templates are skipped.
    std::vector<std::string> names;
    UIDescription* loaded = UIWizard::getInstance()->peekDescription();
    FTagNode* templates = loaded ? loaded->getRoot()->findSection(SkinElement::kTemplates) : nullptr;
    for (int32_t i = 0; templates && i < templates->getChildCount(); ++i)
        if (templates->getChild(i)->getElementId() == SkinElement::kTemplate)
            names.emplace_back(templates->getChild(i)->getName());
    return names;
}

TEST_F(LibraryStartUpTest, TheBuiltBundleShipsTheSkinPackThatTheSkinPathNamesAndTheEditorLoads)
{
    ComponentInstance unit = open();
    ASSERT_NE(unit, nullptr);
    const std::string built = ORV_PLUGIN_BUNDLE;
    const std::string contents = built + "/Contents/";
    const std::string pack = contents + "Resources/skin.kbw";
    // A resource file, as the build packed it.
    EXPECT_TRUE(testsupport::readFileBytes(pack).rfind(FResourceArchive::kHeaderLine, 0) == 0) << pack;
    // The library's skin path, moved from the bundle it found to the built
    // one, and the editors' name of the skin both name it.
    CmRef<FNPath> library = CmRef<FNPath>::adopt(getSkinPath());
    char native[FNPath::kNativeSize];
    library->toNative(native);
    const std::string bundle = getPluginBundleFolder();
    // Guards the pointer arithmetic of the next line: native + bundle.size() is the rest of the
    // path, "/Contents/Resources/skin.kbw", only when the text really begins with the bundle's
    // folder.
    ASSERT_EQ(std::string(native).rfind(bundle + "/", 0), 0u) << native;
    EXPECT_EQ(built + (native + bundle.size()), pack);
    EXPECT_EQ(VexoraEditor::getSkinFile(contents.c_str()), pack);

    // The folder the pack was made of, as the bundle ships it too.
    FNPath folder = FNPath::FNPathFromNative((contents + "Resources/skin/skin.xml").c_str(), FPath::kFile);
    ASSERT_TRUE(UIWizard::getInstance()->loadFromPath(&folder)) << UIWizard::getInstance()->getErrorText();
    const std::vector<std::string> folderTemplates = loadedTemplateNames();
    // Keeps the later comparison of names meaningful, since two empty lists would be equal too.
    EXPECT_GT(folderTemplates.size(), 5u);
    // The wizard is shared by the process, so it is released after each load; the names read later
    // are then meant to come from the pack and not from this folder.
    UIWizard::releaseInstance();
    // The full editor's own skin stays a file of the folder.
    const std::string fullSkin = VexoraFullEditor::getSkinFile(contents.c_str());
    EXPECT_TRUE(fs::is_regular_file(fullSkin)) << fullSkin;
    FNPath full = FNPath::FNPathFromNative(fullSkin.c_str(), FPath::kFile);
    EXPECT_TRUE(UIWizard::getInstance()->loadFromPath(&full)) << UIWizard::getInstance()->getErrorText();
    UIWizard::releaseInstance();

    // The main editor loads the pack through the program's once-per-start
    // load: the folder's templates, and its pictures read from the pack.
    BuiltBundleSampler sampler;
    // The sampler is declared first and so outlives the editor, which is given a bare pointer to
    // it.
    CmRef<VexoraEditor> editor = CmRef<VexoraEditor>::adopt(new VexoraEditor(&sampler));
    EXPECT_TRUE(editor->loadSkin()) << UIWizard::getInstance()->getErrorText();
    UIDescription* loaded = UIWizard::getInstance()->peekDescription();
    ASSERT_NE(loaded, nullptr);
    // Holds the pack against the folder template by template, the order included.
    EXPECT_EQ(loadedTemplateNames(), folderTemplates);
    FString skinName;
    loaded->getInfo("Skin-Name", &skinName);
    EXPECT_STREQ(skinName.text(), "Orvelune");
    UBitmap* background = loaded->getBitmap("bmBackground");
    ASSERT_NE(background, nullptr);
    // A positive width shows that the picture itself was read, not only its name found.
    EXPECT_GT(background->getWidth(), 0);
    editor = CmRef<VexoraEditor>();
    UIWizard::releaseInstance();
    EXPECT_EQ(CloseComponent(unit), noErr);
}

TEST_F(LibraryStartUpTest, TheToolkitsOwnAlertShowsTheIconOfTheRecordedBundle)
{
    IconBundle icons;
    ComponentInstance unit = open();
    ASSERT_NE(unit, nullptr);
    // The copy is a reference of the caller's own, hence the release below. The null case is only
    // expected against, so that the dialogs are still tried without it.
    PlatformBundleRef recorded = platformbundle::copyPluginBundle();
    EXPECT_NE(recorded, nullptr);
    if (recorded)
    {
        EXPECT_EQ(platformbundle::getPath(recorded), getPluginBundleFolder());
        platformbundle::release(recorded);
    }
    // Whatever the caller's result asks for, the bundle's own icon (a
    // folder's here) shows.
    for (int32_t asked : {1, 0})
    {
        // The dialog is given the address of this variable, so it is disposed of within the same
        // pass, while the variable still exists.
        int32_t result = asked;
        UAlertDialog* dialog = new UAlertDialog(&result, "Samples are missing.", "OK", nullptr, nullptr, nullptr, 0);
        UImage* image = cmCast<UImage>(dialog->getFirstChild());
        auto* icon = image ? cmCast<UIconBitmap>(image->getCurrentBitmap()) : nullptr;
        // A missing image, bitmap or icon ends as 0 here instead of a null access, and the
        // comparison then reports it.
        const uint32_t shown = icon && icon->getIcon() ? icon->getIcon()->getType() : 0;
        EXPECT_EQ(shown, PlatformIcons::kFolder) << asked;
        dialog->dispose();
    }
    EXPECT_EQ(CloseComponent(unit), noErr);
    // Shut down within the case to show that the recorded bundle is forgotten with the library.
    // TearDown then finds nothing left to shut down.
    shutDownLibrary();
    EXPECT_EQ(platformbundle::copyPluginBundle(), nullptr);
}

TEST_F(LibraryStartUpTest, ProgramCategoriesOfMountedArchivesComeFromTheCacheAndTheProgramFiles)
{
    ComponentInstance unit = open();
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    VstSamplerEdit* edit = objectOf(unit);
    ASSERT_NE(edit, nullptr);
    const std::string regions = sineRegions();
    ASSERT_EQ(AudioUnitSetProperty(unit, kVstSamplerEditProperty_RegionFile, kAudioUnitScope_Global, 0, regions.c_str(),
                                   uint32_t(regions.size() + 1)),
              noErr);

    // Two programs at the archive's root (where the archive description
    // looks for them): "Soft" with (7, 1) in its file and (13, 2) in the
    // archive's index, "Hard" with (9, 4) in its file only.
    const std::string work = scratch.at("work");
    fs::create_directories(work);
    const struct
    {
        const char* name;
        int16_t pair[2];
    } programs[] = {{"Soft.fxp", {7, 1}}, {"Hard.fxp", {9, 4}}};
    for (const auto& program : programs)
    {
        const VstPath path((work + "/" + program.name).c_str());
        // Both files hold the same patch, program 0; only the category written next tells them
        // apart.
        ASSERT_TRUE(edit->saveProgramFile(path, edit->getProgramPatch(0)));
        // A copy, because the call takes a pair it can change: with true as last argument it
        // writes the pair to the file, with false, as further down, it fills it.
        int16_t pair[2] = {program.pair[0], program.pair[1]};
        ASSERT_TRUE(accessProgramFileCategory(path, pair, true));
    }
    // The index in host order: magic, version 1, one entry.
    std::string indexBytes;
    // Appends the raw bytes of the value, so the type of the argument decides the width. This is
    // why the numbers below are wrapped in int32_t and int16_t.
    const auto put = [&indexBytes](const auto value)
    { indexBytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
    put(VsPatchCategoryIndex::kMagic);
    put(VsPatchCategoryIndex::kVersion);
    put(int32_t(1));
    // sizeof a literal counts its terminating zero: 9 bytes for "Soft.fxp". With the two 16-bit
    // numbers the entry takes 9 + 2 + 2 = 13 bytes.
    indexBytes.append("Soft.fxp", sizeof "Soft.fxp");
    put(int16_t(13));
    put(int16_t(2));
    testsupport::writeFileBytes(work + "/" + VsPatchCategoryIndex::kFileName, indexBytes);
    std::ofstream(work + "/archive.xml")
        << "<ArchiveInfo><info name=\"FriendlyName\" value=\"Cats\"/><info name=\"ShortName\" value=\"Cats\"/>"
           "<info name=\"GUID\" value=\"{0123ABCD-4567-89AB-CDEF-0123456789AB}\"/></ArchiveInfo>";
    // The archive goes to a folder of its own, outside the one being packed, so it cannot become
    // part of its own contents.
    fs::create_directories(scratch.at("content"));
    FNPath folder = FNPath::FNPathFromNative(work.c_str(), FPath::kFolder);
    FNPath file = FNPath::FNPathFromNative(scratch.at("content/Cats.kbw").c_str(), FPath::kFile);
    {
        // The block drops the builder's reference before the file is mounted.
        auto archive = CmRef<FResourceArchive>::adopt(new FResourceArchive(&file));
        ASSERT_TRUE(archive->buildFromFolder(folder, FResourceArchive::kIncludeSubfolders, nullptr, nullptr));
    }

    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    ASSERT_NE(fileSystem, nullptr);
    FString token;
    ASSERT_TRUE(fileSystem->mount(file, token, false));
    // The token is the GUID of archive.xml without braces and hyphens. It names the archive in the
    // paths below and in the calls on the file system.
    ASSERT_STREQ(token.text(), "0123ABCD456789ABCDEF0123456789AB");

    const std::string prefix = std::string("archive://") + token.text() + "/";
    const struct
    {
        const char* name;
        int16_t expected[2];
    } reads[] = {{"Soft.fxp", {13, 2}}, {"Hard.fxp", {9, 4}}};
    for (const auto& read : reads)
    {
        // Neither -5 occurs in an expected pair, so a read that reports success without filling
        // the pair is still caught.
        int16_t pair[2] = {-5, -5};
        EXPECT_TRUE(accessProgramFileCategory(VstPath((prefix + read.name).c_str()), pair, false)) << read.name;
        EXPECT_EQ(pair[0], read.expected[0]) << read.name;
        EXPECT_EQ(pair[1], read.expected[1]) << read.name;
    }

    ArchiveInfo* info = fileSystem->getArchiveInfo(token.text());
    ASSERT_NE(info, nullptr);
    // A second number of -1 asks for the first one alone: (9, 4) of "Hard" answers {9, -1}. For
    // "Soft" the index goes before the file, so 13 is known and the 7 in its file is not; 5 stands
    // in neither place.
    EXPECT_TRUE(info->hasCategory({9, -1}));
    EXPECT_TRUE(info->hasCategory({13, 2}));
    EXPECT_FALSE(info->hasCategory({7, -1}));
    EXPECT_FALSE(info->hasCategory({5, -1}));

    // Unmounted while the instance is still open; info is not used after this.
    EXPECT_TRUE(fileSystem->unmount(token.text()));
    AudioUnitUninitialize(unit);
    EXPECT_EQ(CloseComponent(unit), noErr);
}

TEST_F(LibraryStartUpTest, StartShutDownAndStartAgainRendersTheSameBytes)
{
    const std::vector<float> first = renderOnce();
    // 256 * 2 * 24 = 12288 samples. A render that failed to open gives none and stops the case
    // here.
    ASSERT_EQ(first.size(), size_t(kBlock) * 2 * kBlocks);
    float peak = 0.0f;
    for (float sample : first)
        peak = std::max(peak, std::abs(sample));
    // Two silent renders would compare equal as well, so the first must be audible for the
    // comparison to mean something.
    EXPECT_GT(peak, 0.01f);
    const Services before;

    shutDownLibrary();
    EXPECT_FALSE(isLibraryStarted());
    // The seven nulls replace the default initializers, which makes this a record of no services
    // at all instead of a snapshot.
    const Services none{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(Services(), none);

    const std::vector<float> second = renderOnce();
    EXPECT_TRUE(isLibraryStarted());
    const Services again;
    EXPECT_NE(again.application, nullptr);
    EXPECT_NE(again.fileSystem, nullptr);
    EXPECT_NE(cmCast<VexoraScheme>(again.scheme), nullptr);
    // Compared exactly, without a tolerance: state left over from the first start that changes
    // even one sample fails the case.
    EXPECT_EQ(second, first);

    // Shut down twice: the services go, then the terminators run once and
    // the class records stay.
    shutDownLibrary();
    terminatorCalls = 0;
    {
        // Registered while the library is already down, so the two calls below show that a
        // shut-down still reaches the terminators then, and that a repeated one does not run this
        // one again. The object's scope ends before TearDown.
        FTerminator counting(&countTerminatorCall, "LibraryStartUpTest");
        shutDownLibrary();
        shutDownLibrary();
    }
    EXPECT_EQ(terminatorCalls, 1);
    // Made by name with the library down, which works only if the class is still registered. The
    // new object's reference is adopted, so it goes with the case.
    CmRef<CmObject> scheme = CmRef<CmObject>::adopt(FClassRegistry::getInstance()->createInstance("VexoraScheme"));
    EXPECT_NE(cmCast<VexoraScheme>(scheme.get()), nullptr);
}
