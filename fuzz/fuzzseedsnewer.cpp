// The seeds of the readers of the browser, the piano pages, the LAN
// messenger and the key commands' binary file, made by their own writers:
// browse databases and path indexes as the scan stores them, message frames
// and presence datagrams as the messenger sends them, the piano pages'
// preset and tuning lines, and key-command records.

#include "fuzz/fuzzseeds.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "gui/commands/gcommandmanager.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/autobrowse/autobrowsedb.h"
#include "browser/autobrowse/autobrowseindex.h"
#include "browser/autobrowse/folderstack.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/nodes/filenode.h"
#include "effects/base/vseffect.h"
#include "effects/base/vseffectpreset.h"
#include "effects/base/vseffectregistry.h"
#include "effects/fx/fxfactory.h"
#include "gui/keys/ukeycode.h"
#include "io/archives/fnewarchive.h"
#include "io/paths/fnpath.h"
#include "base/streams/fmemorystream.h"
#include "io/url/furl.h"
#include "net/message/nmessageframe.h"
#include "net/messenger/npresencedatagram.h"
#include "plugin/streams/vstpath.h"
#include "product/piano/vellor.h"
#include "product/piano/vlambiencepreset.h"
#include "platform/sqlite/sqlitedatabase.h"
#include "product/presets/presetfiles.h"
#include "product/presets/presettable.h"

namespace
{

namespace fs = std::filesystem;

// Takes the file byte for byte, binary mode keeping line ends as they are. A file that cannot be
// opened gives an empty string rather than an error, so a caller that needs to know must check the
// writing step itself.
std::string newerSeedFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Copies by the stream's size, so zero bytes inside a frame or record don't cut the seed short.
std::string newerSeedBytes(FMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
}

// A scratch folder for the writers that only write files; gone afterwards.
struct NewerSeedFolder
{
    // Stays empty when no folder could be made; the destructor and newerReaderSeeds both test for
    // that.
    fs::path path;
    NewerSeedFolder()
    {
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable string that
        // ends in them.
        std::string pattern = (fs::temp_directory_path() / "orv-fuzz-seeds-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~NewerSeedFolder()
    {
        // The error_code form of remove_all reports a failed removal here instead of throwing out
        // of the destructor.
        std::error_code ignored;
        if (!path.empty())
            fs::remove_all(path, ignored);
    }
};

void insertDatabaseFile(AutoBrowseDB& db, const char* text, int32_t categ)
{
    CmRef<FPath> path = CmRef<FPath>::adopt(makePathFromDatabaseString(text, false));
    // The parent is climbed to on a clone, so path goes on naming the file: for
    // "/Users/a/Sounds/grand.fxp" the parent becomes "/Users/a/Sounds". If the climb fails,
    // nothing is inserted.
    CmRef<FPath> parent = CmRef<FPath>::adopt(cmCast<FPath>(path->clone()));
    if (!path || !parent || !parent->ascend())
        return;
    FolderStack stack(*parent);
    db.insertFile(*path, categ, stack);
    db.updateFolderFileTypes(*parent);
}

// Two small databases of the scan's own schema: native folders with
// programs, banks and samples, and a content archive's programs with their
// categories.
void browseDatabaseSeeds(const fs::path& scratch)
{
    for (const FFileType* type :
         {&browserfiletypes::effectBank(), &browserfiletypes::effectProgram(), &browserfiletypes::scriptFile(),
          &browserfiletypes::waveFile(), &browserfiletypes::aiffFile(), &browserfiletypes::aifcFile()})
        FileNode::registerNodeType(type, nullptr, nullptr);
    const struct
    {
        const char* name;
        // Each path's database text with the category handed to insertFile: the single programs
        // carry a number, the bank and the sound files -1.
        std::vector<std::pair<const char*, int32_t>> files;
    } databases[] = {
        {"native",
         {{"/Users/a/Sounds/grand.fxp", 3},
          {"/Users/a/Sounds/upright.fxp", 5},
          {"/Users/a/Sounds/Banks/all.fxb", -1},
          {"/Users/a/Samples/a.wav", -1},
          {"/Users/a/Samples/deep/b.aif", -1}}},
        {"archive",
         {{"archive://00112233445566778899AABBCCDDEEFF/Pianos/grand.zov", 0x30001},
          {"archive://00112233445566778899AABBCCDDEEFF/Pianos/soft.zov", 0x30002},
          {"archive://FFEEDDCCBBAA99887766554433221100/Keys/ep.zov", 0x50001},
          {"/Music/x.wav", -1}}},
    };
    for (const auto& database : databases)
    {
        const fs::path file = scratch / (std::string(database.name) + ".db");
        {
            // The inner scope ends the database object's life before the file is read back as the
            // seed.
            AutoBrowseDB db(file.string().c_str());
            // Gives up this database only; the loop goes on with the next one, and no seed is
            // written for this one.
            if (!db.isOpen())
                continue;
            db.beginTransaction();
            for (const auto& [text, categ] : database.files)
                insertDatabaseFile(db, text, categ);
            // Has to come before the VACUUM below, which SQLite refuses inside an open
            // transaction.
            db.commitTransaction();
            // Small pages keep the whole file within the fuzzer's input
            // length: a cut database file is only its header.
            if (Sqlite::Database* file = db.getDatabase())
            {
                // On a database that already has content, the new page size takes effect only when
                // VACUUM rebuilds the file, so the two statements belong together in this order.
                // Each table and index takes at least one page: ten of them need 5 KB at 512
                // bytes, but 40 KB at 4096.
                file->execute("PRAGMA page_size = 512");
                file->execute("VACUUM");
            }
        }
        // Outside the inner scope, file is the path on disk again, not the database handle.
        writeSeed("autobrowsedb", database.name, newerSeedFile(file));
    }
}

void browseIndexSeeds(const fs::path& scratch)
{
    const fs::path file = scratch / AutoBrowseIndex::kFileName;
    {
        AutoBrowseIndex index(file.string().c_str());
        // Two files share folder b and the third sits in c, so the index holds both a common and a
        // separate parent.
        for (const auto& [text, value] : {std::pair<const char*, int32_t>{"/Users/a/b/one.fxp", 0x30001},
                                          {"/Users/a/b/two.fxp", 0x50002},
                                          {"/Users/a/c/three.fxb", 7}})
        {
            FNPath path = FNPath::FNPathFromNative(text, FPath::kFile);
            path.setFileType(browserfiletypes::effectProgram());
            index.addPath(path, value);
        }
        // The two archive paths differ in host and depth: one has a folder between host and file,
        // the other none.
        index.addPath(FUrl::FUrlFromText("archive://HOSTA/Pianos/grand.zov"), 7);
        index.addPath(FUrl::FUrlFromText("archive://hostb/upright.zov"), 8);
        // The index is saved explicitly and its scope closed before the file is read.
        index.save();
    }
    writeSeed("autobrowseindex", "index", newerSeedFile(file));
}

void messengerSeeds()
{
    // The three messages differ in what they carry: a string and a whole number; a fraction, a
    // negative number and a remote address; no attributes at all.
    FMessage text("Chat");
    text.setString("text", "hello there");
    text.setInt("count", 3);
    FMessage numbers("Tempo");
    numbers.setFloat("bpm", 97.5);
    numbers.setInt("bar", -2);
    numbers.setString(NMessageFrame::kRemoteAddress, "127.0.0.1");
    FMessage empty("Ping");
    const std::pair<const char*, FMessage*> frames[] = {{"chat", &text}, {"numbers", &numbers}, {"empty", &empty}};
    for (const auto& [name, message] : frames)
    {
        FMemoryStream stream;
        // Set before the write, so that it holds for the whole frame.
        stream.setSwapFlag(1);
        if (NMessageFrame::write(stream, "Receiver", *message))
            writeSeed("messageframe", name, newerSeedBytes(stream));
    }

    std::string hello = NPresenceDatagram::kHelloPrefix;
    // The version and the last field contain spaces, the latter a name followed by two addresses;
    // the bye below has the plainer forms.
    NPresenceDatagram::appendFields(hello, "Orvelune", "2.0 beta", 7001, "studio 127.0.0.1 10.0.0.2");
    // The closing zero byte is added as a counted string, since appending "\0" as a literal would
    // add nothing.
    writeSeed("presence", "hello", hello + std::string(1, '\0'));
    std::string bye = NPresenceDatagram::kByePrefix;
    // The separating space must be in place before appendFields adds to the string.
    bye += ' ';
    NPresenceDatagram::appendFields(bye, "Orvelune", "2.0", 7001, "studio 127.0.0.1");
    writeSeed("presence", "bye", bye + std::string(1, '\0'));
}

void pianoPageSeeds()
{
    std::string ambience;
    // The number is put behind "0." as digits, so each value stays below 1: the first key gets
    // 0.1, the second 0.2, and a tenth would get 0.10, equal to the first.
    for (int32_t i = 0; i < VlAmbiencePreset::kValueCount; ++i)
        ambience += std::string(VlAmbiencePreset::kKeys[i]) + "\t0." + std::to_string(i + 1) + "\n";
    writeSeed("pianopresets", "ambience", seedSelector(0) + ambience);
    // Mixes values with and without the # mark, negative ones and a zero, and leaves out key63, so
    // the lines have a gap.
    writeSeed("pianopresets", "tempered", seedSelector(1) + "key60\t#1250\nkey61\t#-975\nkey62\t-3.5\nkey64\t#0\n");
}

void keyCommandSeeds()
{
    // The commands are added to the shared manager and stay there after the seed is written.
    GCommandManager& manager = *GCommandManager::instance();
    manager.addKeyCommand("Edit", "Undo", UKeyCode('z', 0, UKeyCode::kCommand));
    manager.addKeyCommand("Edit", "Cut", UKeyCode('x', 0, UKeyCode::kCommand | UKeyCode::kShift));
    // A command created without a key, next to the two that have one.
    manager.createCommand("View", "Zoom In", nullptr, nullptr);
    FMemoryStream stream;
    {
        // The archive writes into the stream, which is declared outside so that it outlives it;
        // the bytes are taken once the archive is gone. A failed write leaves no seed.
        FNewArchive archive(&stream, true);
        if (!manager.writeToArchive(archive))
            return;
    }
    writeSeed("keycommands", "written.bin", seedSelector(2) + newerSeedBytes(stream));
}

// A presets file of all ten categories as the piano writes it: each row's
// default object under two names, and every effect's current settings.
void presetFileSeeds(const fs::path& scratch)
{
    // Must run before the registry is walked below, so that the effects are there to be counted
    // and created.
    registerFXEffectTypes();
    PresetTable table;
    Vellor::addPresetCategories(table);
    // The last category is included, and the effects row is left to the loop below. The second
    // name's quotes put characters into the XML that need escaping in attributes.
    for (int32_t row = 0; row <= Vellor::kAmbiencePresetsCategory; ++row)
        if (row != Vellor::kEffectsCategory)
            for (const char* name : {"Default", "Second \"one\""})
                table.addPreset(row, name, table.createPresetObject(row, nullptr));
    const VsEffectRegistry& registry = VsEffectRegistry::instance();
    for (int32_t i = 0; i < registry.getCount(); ++i)
    {
        CmRef<VsEffect> effect = CmRef<VsEffect>::adopt(registry.createEffect(i));
        auto* preset = VsEffectPreset::create();
        // On success the preset goes to the table and is not deleted here; an effect that can't be
        // created or stored adds nothing, and its unused preset is deleted.
        if (effect && effect->storePreset(*preset))
            table.addPreset(Vellor::kEffectsCategory, registry.getName(i), preset);
        else
            delete preset;
    }
    const fs::path file = scratch / "Orvelune Presets.xml";
    if (writePresetFile(table, VstPath(file.string().c_str())))
        writeSeed("presetfiles", "all-categories.xml", newerSeedFile(file));
}

}  // namespace

void newerReaderSeeds()
{
    NewerSeedFolder scratch;
    // Without a scratch folder only the three file-based groups are left out; the others are built
    // in memory and still written.
    if (!scratch.path.empty())
    {
        browseDatabaseSeeds(scratch.path);
        browseIndexSeeds(scratch.path);
        presetFileSeeds(scratch.path);
    }
    messengerSeeds();
    pianoPageSeeds();
    keyCommandSeeds();
}
