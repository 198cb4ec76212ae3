#include "tools/host/instrumenthost.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "io/progress/uprogresshook.h"
#include "platform/audiounit/audiounitcalls.h"
#include "platform/audiounit/audiounittypes.h"
#include "platform/audiounit/componentregistry.h"
#include "platform/modules/platformbundle.h"
#include "platform/preferences/preferencestore.h"
#include "product/bundle/bundleproperties.h"
#include "product/piano/pianomodels.h"
#include "tools/host/hostcontent.h"
#include "tools/host/hostmessages.h"
#include "tools/host/midifile.h"
#include "tools/host/outputchecks.h"
#include "tools/host/tempomap.h"
#include "tools/host/wavewriter.h"

namespace
{

constexpr uint16_t kChannels = 2;

// Where the render stands, read by the timing callbacks.
struct Timeline
{
    const TempoMap* tempoMap = nullptr;
    double rate = 44100.0;
    int64_t frame = 0;  // the first frame of the block being rendered
    bool started = false;
};

OSStatus beatAndTempo(void* userData, double* currentBeat, double* currentTempo)
{
    const auto* timeline = static_cast<const Timeline*>(userData);
    const double seconds = double(timeline->frame) / timeline->rate;
    if (currentBeat)
        *currentBeat = timeline->tempoMap->beatAtSeconds(seconds);
    if (currentTempo)
        *currentTempo = timeline->tempoMap->tempoAtSeconds(seconds);
    return noErr;
}

OSStatus musicalTimeLocation(void* userData, uint32_t* deltaSampleOffsetToNextBeat, float* timeSigNumerator,
                             uint32_t* timeSigDenominator, double* currentMeasureDownBeat)
{
    const auto* timeline = static_cast<const Timeline*>(userData);
    const TempoMap& map = *timeline->tempoMap;
    const double beat = map.beatAtSeconds(double(timeline->frame) / timeline->rate);
    const TempoMap::Signature signature = map.signatureAtBeat(beat);
    if (deltaSampleOffsetToNextBeat)
    {
        const int64_t next = std::llround(map.secondsAtBeat(std::ceil(beat)) * timeline->rate);
        *deltaSampleOffsetToNextBeat = uint32_t(std::max<int64_t>(0, next - timeline->frame));
    }
    if (timeSigNumerator)
        *timeSigNumerator = float(signature.numerator);
    if (timeSigDenominator)
        *timeSigDenominator = signature.denominator;
    if (currentMeasureDownBeat)
        *currentMeasureDownBeat = signature.downBeat;
    return noErr;
}

OSStatus transportState(void* userData, bool* isPlaying, bool* transportStateChanged, double* currentSampleInTimeLine,
                        bool* isCycling, double* cycleStartBeat, double* cycleEndBeat)
{
    auto* timeline = static_cast<Timeline*>(userData);
    if (isPlaying)
        *isPlaying = true;
    if (transportStateChanged)
        *transportStateChanged = !timeline->started;
    if (currentSampleInTimeLine)
        *currentSampleInTimeLine = double(timeline->frame);
    if (isCycling)
        *isCycling = false;
    if (cycleStartBeat)
        *cycleStartBeat = 0.0;
    if (cycleEndBeat)
        *cycleEndBeat = 0.0;
    return noErr;
}

std::string statusText(OSStatus status)
{
    return ": " + statusWords(status);
}

bool isFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Why folder (absolute) is no bundle folder: it is missing, no folder, or
// has no "Contents" folder; "" when it is one.
std::string bundleFolderProblem(const std::string& folder)
{
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "no such bundle folder" : reasonOfError(errno);
    if (!S_ISDIR(info.st_mode))
        return "is not a folder";
    if (!isFolder(folder + "/Contents"))
        return "not a bundle folder: it has no Contents folder";
    return {};
}

// The bundle, the registered entry and the open instance; the instance and
// the entry are taken down on every path.
class LoadedInstrument
{
public:
    ~LoadedInstrument()
    {
        if (instance)
        {
            AudioUnitUninitialize(instance);
            CloseComponent(instance);
        }
        if (component)
            UnregisterComponent(component);
        // The bundle stays loaded until the process ends, as in any host:
        // unloading it would unmap the static objects its code keeps for the
        // life of the process.
    }

    bool load(const std::string& folder, std::string& error)
    {
        if (!isFolder(folder))
        {
            error = folder + ": no such bundle folder";
            return false;
        }
        bundle = platformbundle::create(folder.c_str());
        if (!bundle)
        {
            error = folder + ": no such bundle folder";
            return false;
        }
        const std::string executable = platformbundle::getExecutablePath(bundle);
        if (!isFile(executable))
        {
            error = executable + ": the bundle has no shared object";
            return false;
        }
        if (!platformbundle::loadExecutable(bundle))
        {
            error = executable + ": cannot load the shared object";
            return false;
        }
        auto entry =
            reinterpret_cast<ComponentEntryProc>(platformbundle::getFunctionPointer(bundle, kInstrumentEntryName));
        if (!entry)
        {
            error = executable + ": no entry " + kInstrumentEntryName;
            return false;
        }
        ComponentDescription description;
        description.componentType = kAudioUnitType_MusicDevice;
        description.componentSubType = fourCharCode("QtNi");
        description.componentManufacturer = fourCharCode("Mrvd");
        component = RegisterComponent(description, "Orvelune", entry);
        const OSStatus status = component ? OpenAComponent(component, &instance) : kInvalidComponentErr;
        if (status != noErr)
        {
            error = folder + ": cannot open the instrument" + statusText(status);
            return false;
        }
        return true;
    }

    ComponentInstance get() const { return instance; }

private:
    PlatformBundleRef bundle = nullptr;
    Component component = nullptr;
    ComponentInstance instance = nullptr;
};

// Standard error goes to /dev/null while it lives (the engine's notices
// under --quiet).
class SilencedErrors
{
public:
    explicit SilencedErrors(bool silence)
    {
        if (!silence)
            return;
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~SilencedErrors()
    {
        if (saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    SilencedErrors(const SilencedErrors&) = delete;
    SilencedErrors& operator=(const SilencedErrors&) = delete;

private:
    int saved = -1;
};

// Standard error goes to a scratch file while it lives: what the engine says
// while it reads a content file is kept, so that the reason for a refusal
// can stand in the host's one line. take() ends the capture and answers the
// text.
class CapturedErrors
{
public:
    CapturedErrors()
    {
        std::fflush(stderr);
        scratch = std::tmpfile();
        saved = scratch ? ::dup(STDERR_FILENO) : -1;
        if (saved >= 0)
            ::dup2(::fileno(scratch), STDERR_FILENO);
    }
    ~CapturedErrors() { take(); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    std::string take()
    {
        std::string text;
        if (saved >= 0)
        {
            std::fflush(stderr);
            ::dup2(saved, STDERR_FILENO);
            ::close(saved);
            saved = -1;
            std::rewind(scratch);
            char buffer[4096];
            for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, scratch)) > 0;)
                text.append(buffer, count);
        }
        if (scratch)
            std::fclose(scratch);
        scratch = nullptr;
        return text;
    }

private:
    std::FILE* scratch = nullptr;
    int saved = -1;
};

// The engine's reason for refusing path: the rest of its last line
// "<path>: <reason>" in log, which loses that line; "" without one.
std::string takeReason(std::string& log, const std::string& path)
{
    const std::string prefix = path + ": ";
    size_t at = std::string::npos;
    for (size_t start = 0; start < log.size();)
    {
        const size_t end = std::min(log.find('\n', start), log.size());
        if (log.compare(start, prefix.size(), prefix) == 0)
            at = start;
        start = end + 1;
    }
    if (at == std::string::npos)
        return {};
    const size_t end = std::min(log.find('\n', at), log.size());
    const std::string reason = log.substr(at + prefix.size(), end - at - prefix.size());
    log.erase(at, std::min(end + 1, log.size()) - at);
    return reason;
}

// While it lives, standard output is standard error; the real standard
// output stays open as descriptor() for the WAVE file.
class StandardOutputKept
{
public:
    explicit StandardOutputKept(bool keep)
    {
        if (!keep)
            return;
        std::fflush(stdout);
        kept = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (kept >= 0)
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    ~StandardOutputKept()
    {
        if (kept < 0)
            return;
        std::fflush(stdout);
        ::dup2(kept, STDOUT_FILENO);
        ::close(kept);
    }
    StandardOutputKept(const StandardOutputKept&) = delete;
    StandardOutputKept& operator=(const StandardOutputKept&) = delete;

    int descriptor() const { return kept; }

private:
    int kept = -1;
};

// The content archive among archives that holds a sample named
// "archive://<id>/...": the one recorded under the name of the piano's model
// with that id; "" for another name.
std::string archiveOfSample(const std::string& sample, const std::vector<std::string>& archives)
{
    constexpr const char* kScheme = "archive://";
    if (sample.rfind(kScheme, 0) != 0)
        return {};
    const size_t idEnd = sample.find('/', std::strlen(kScheme));
    const std::string id = sample.substr(std::strlen(kScheme), idEnd - std::strlen(kScheme));
    for (int32_t model = 0; model < piano::kModelCount; ++model)
    {
        if (id != piano::kModelArchiveIds[model])
            continue;
        const std::string wanted = std::string("/") + piano::kModelArchiveNames[model] + piano::kArchiveExtension;
        for (const std::string& archive : archives)
            if (archive.size() > wanted.size() &&
                archive.compare(archive.size() - wanted.size(), wanted.size(), wanted) == 0)
                return archive;
    }
    return {};
}

// The instrument's list of sample files it could not open, as lines
// "<file>: <why>"; empty when every sample file is open. A sample inside a
// content archive that is there but cannot be read means the archive is
// damaged: the archive is named, once.
std::string missingSamples(ComponentInstance unit, const std::vector<std::string>& archives)
{
    uint32_t size = 0;
    if (AudioUnitGetPropertyInfo(unit, kVstSamplerEditProperty_MissingSamples, kAudioUnitScope_Global, 0, &size,
                                 nullptr) != noErr ||
        size == 0)
        return {};
    std::vector<char> list(size + 1, 0);
    if (AudioUnitGetProperty(unit, kVstSamplerEditProperty_MissingSamples, kAudioUnitScope_Global, 0, list.data(),
                             &size) != noErr)
        return {};
    std::vector<std::string> lines, damaged;
    for (const char* file = list.data(); *file; file += std::strlen(file) + 1)
    {
        struct stat info;
        const std::string archive = archiveOfSample(file, archives);
        if (!archive.empty() && ::stat(archive.c_str(), &info) == 0)
        {
            if (std::find(damaged.begin(), damaged.end(), archive) == damaged.end())
            {
                damaged.push_back(archive);
                const char* inside = std::strchr(file + std::strlen("archive://"), '/');
                lines.push_back(archive + ": damaged, or not a content archive: its sample \"" +
                                (inside ? inside + 1 : file) + "\" cannot be read");
            }
            continue;
        }
        lines.push_back(std::string(file) + ": " + unopenedSampleReason(file));
    }
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// A piano bank file in the temporary folder whose state holds only the
// sound: the model and the character the piano loads from its content.
// The file goes with the object.
class SoundStateFile
{
public:
    SoundStateFile() = default;
    SoundStateFile(const SoundStateFile&) = delete;
    SoundStateFile& operator=(const SoundStateFile&) = delete;
    ~SoundStateFile()
    {
        if (!file.empty())
            ::unlink(file.c_str());
    }

    // voices 0 leaves the piano's own voice count.
    bool write(int32_t model, int32_t character, int32_t voices)
    {
        const char* folder = std::getenv("TMPDIR");
        std::string name = std::string(folder && folder[0] == '/' ? folder : "/tmp") + "/orvelune-sound-XXXXXX";
        const int descriptor = ::mkstemp(name.data());
        if (descriptor < 0)
            return false;
        file = name;
        char voiceState[128] = "";
        if (voices > 0)
            std::snprintf(voiceState, sizeof voiceState,
                          "      <member name=\"normalMode\">\r         <int name=\"voice\" value=\"%d\"/>\r"
                          "      </member>\r",
                          int(voices));
        char state[512];
        std::snprintf(state, sizeof state,
                      "<OrvelunePreset>\r   <member name=\"SoundSettings\">\r"
                      "      <int name=\"currentModel\" value=\"%d\"/>\r"
                      "      <int name=\"currentCharacter\" value=\"%d\"/>\r"
                      "%s   </member>\r</OrvelunePreset>\r",
                      int(model), int(character), voiceState);
        // The bank header: big-endian fields, the instrument's id, one
        // program, 128 reserved bytes, then the state as the bank's chunk.
        const uint32_t chunk = uint32_t(std::strlen(state));
        std::vector<uint8_t> bytes;
        auto put = [&bytes](uint32_t value)
        {
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(uint8_t(value >> shift));
        };
        put(fourCharCode("CcnK"));
        put(kBankHeaderBytes - 8 + chunk);
        put(fourCharCode("FBCh"));
        put(1);
        put(fourCharCode("QtNi"));
        put(1);
        put(1);
        bytes.resize(bytes.size() + 128, 0);
        put(chunk);
        bytes.insert(bytes.end(), state, state + chunk);
        const bool written = ::write(descriptor, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        return ::close(descriptor) == 0 && written;
    }
    const std::string& path() const { return file; }

private:
    static constexpr uint32_t kBankHeaderBytes = 160;
    std::string file;
};

// True when output (absolute, or "-" written through standardOutput) is a
// regular file that exists, with info its status: the only kind of output
// that can be one of the files the render reads.
bool existingOutputFile(const std::string& output, int standardOutput, struct stat& info)
{
    const int found = output == kStandardOutputName ? ::fstat(standardOutput, &info) : ::stat(output.c_str(), &info);
    return found == 0 && S_ISREG(info.st_mode);
}

// True when output (absolute, or "-") is one of the files the render reads:
// the MIDI file, a bank, program or region document, the files of the bundle
// (its Info.plist, shared object and resources, read while it loads) and the
// user's content records, read to find the piano's content. Writing it would
// destroy what is being read. For "-" that is the regular file the shell
// opened as standard output (`cat f >> f` is refused so too). The content
// archives and sample files the engine holds open are checked once it has
// them.
bool sameFileAsOutput(const HostOptions& options, const std::string& output, const std::string& bundleFolder)
{
    struct stat outputInfo;
    if (!existingOutputFile(output, STDOUT_FILENO, outputInfo))
        return false;
    std::vector<std::string> inputs = filesBelow(bundleFolder);
    for (const std::string* file : {&options.input, &options.bank, &options.program, &options.regions})
        if (!file->empty())
            inputs.push_back(absolutePath(*file));
    inputs.push_back(orv::PreferenceStore().pathForDomain(HostContent::kDomain));
    return isFileAmong(outputInfo, inputs);
}

// The piano's sound when the command line names none but sets its voices:
// its factory default, the second model's first character.
constexpr int32_t kDefaultSoundModel = 1;
constexpr int32_t kDefaultSoundCharacter = 0;

// What the piano says when it cannot load its sound: at its first
// initialisation (the sound of its settings) and when a state names a sound
// it cannot load (an alert, with its buttons on the lines after it).
constexpr const char* kNoContentNotice = "Orvelune: no piano content found (";
constexpr const char* kContentAlert = "[alert] Content File(s) not found!";

// Removes every line of log that starts with prefix, with the indented
// lines after it; the first one removed goes to first, each one to all.
// True when there was one.
bool takeLines(std::string& log, const std::string& prefix, std::string* first = nullptr,
               std::vector<std::string>* all = nullptr)
{
    bool found = false;
    std::string kept;
    bool dropping = false;
    for (size_t start = 0; start < log.size();)
    {
        const size_t end = std::min(log.find('\n', start), log.size());
        const std::string line = log.substr(start, end - start);
        if (line.compare(0, prefix.size(), prefix) == 0)
        {
            if (!found && first)
                *first = line;
            if (all)
                all->push_back(line);
            found = dropping = true;
        }
        else if (!(dropping && !line.empty() && line[0] == ' '))
        {
            dropping = false;
            kept += line + "\n";
        }
        start = end + 1;
    }
    log = kept;
    return found;
}

// "2/Natural": a sound as --sound names it.
std::string soundName(int32_t model, int32_t character)
{
    return std::to_string(model + 1) + "/" + piano::kCharacterNames[character];
}

// The model and character of the sound the piano's notice names
// ("... (archive://<id>/<character>.fxp) ..."); false when it names none.
bool noticedSound(const std::string& notice, int32_t& model, int32_t& character)
{
    for (int32_t m = 0; m < piano::kModelCount; ++m)
        for (int32_t c = 0; c < piano::kCharacterCount; ++c)
            if (notice.find(std::string("archive://") + piano::kModelArchiveIds[m] + "/" + piano::kCharacterNames[c] +
                            ".fxp") != std::string::npos)
            {
                model = m;
                character = c;
                return true;
            }
    return false;
}

// The one line saying why the piano could not load the sound of model from
// the content archives it reads: its archive is missing, empty, damaged, or
// not recorded at all.
std::string archiveProblem(const std::vector<std::string>& archives, int32_t model, const std::string& sound)
{
    const std::string wanted = std::string(piano::kModelArchiveNames[model]) + piano::kArchiveExtension;
    for (const std::string& archive : archives)
    {
        if (archive.size() < wanted.size() + 1 ||
            archive.compare(archive.size() - wanted.size(), wanted.size(), wanted) != 0 ||
            archive[archive.size() - wanted.size() - 1] != '/')
            continue;
        struct stat info;
        if (::stat(archive.c_str(), &info) != 0)
            return archive + ": " + reasonOfError(errno) + ": the piano's sound " + sound +
                   " is in this content archive";
        if (info.st_size == 0)
            return archive + ": is empty: the piano's sound " + sound + " is in this content archive";
        return archive + ": damaged, or not a content archive: the piano cannot read its sound " + sound + " from it";
    }
    return "no content archive \"" + wanted + "\" is recorded (it holds the piano's sound " + sound +
           "): install the content with contentcopier or build it with scripts/demo.sh";
}

// The descriptors 3 and up this process holds open.
std::vector<int> openDescriptors()
{
    std::vector<int> descriptors;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return descriptors;
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder))
    {
        const int descriptor = std::atoi(entry->d_name);
        if (descriptor >= 3 && descriptor != own)
            descriptors.push_back(descriptor);
    }
    ::closedir(folder);
    return descriptors;
}

// The regular files this process holds open on descriptors 3 and up, but
// those it had before it loaded the instrument (inherited ones, the
// standard output kept for the WAVE data): the engine keeps the content
// archives and the sample files it plays open.
struct OpenFile
{
    std::string path;
    dev_t device;
    ino_t inode;
};
std::vector<OpenFile> openFiles(const std::vector<int>& before)
{
    std::vector<OpenFile> files;
    for (const int descriptor : openDescriptors())
    {
        struct stat info;
        if (std::find(before.begin(), before.end(), descriptor) != before.end() || ::fstat(descriptor, &info) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        char target[4096];
        const ssize_t length =
            ::readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), target, sizeof target - 1);
        files.push_back({length > 0 ? std::string(target, size_t(length)) : std::string(), info.st_dev, info.st_ino});
    }
    return files;
}

// One MIDI event at its output frame.
struct TimedEvent
{
    int64_t frame;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

// The frames of the render call from frame, at most frames. The instrument
// starts and releases notes at their offset inside a call, but applies a
// controller, pitch bend or pressure for the whole call it arrives in, and
// what a note-on does to the voices already sounding (a voice stolen for
// it, one released over a zone's limit) happens where the call starts. A
// call therefore ends where the next event falls, as hosts with
// sample-accurate automation do, so the output is the same for every block
// size.
int64_t renderCallFrames(const std::vector<TimedEvent>& events, size_t next, int64_t frame, int64_t frames)
{
    for (; next < events.size() && events[next].frame < frame + frames; ++next)
        if (events[next].frame > frame)
            return events[next].frame - frame;
    return frames;
}

}  // namespace

HostResult renderMidiFile(const HostOptions& options, const std::string& defaultBundle, UProgressHook* progress,
                          const volatile std::sig_atomic_t& stop, std::string& error)
{
    // Every path typed is taken against the current folder here: the
    // engine takes a text that does not start with '/' for other forms.
    // The bundle comes first: what is looked for beside it, and what may
    // not be written over, depend on it.
    const std::string bundleFolder = options.bundle.empty() ? defaultBundle : options.bundle;
    if (const std::string problem = bundleFolderProblem(absolutePath(bundleFolder)); !problem.empty())
    {
        error = bundleFolder + ": " + problem;
        return HostResult::kFailed;
    }
    const std::string input = absolutePath(options.input);
    struct stat inputInfo;
    if (::stat(input.c_str(), &inputInfo) != 0)
    {
        const int number = errno;
        // "-" is standard output as OUTPUT.wav; the host reads no MIDI data
        // from standard input.
        error = options.input + ": " +
                (options.input == kStandardOutputName && number == ENOENT
                     ? std::string("the host does not read standard input: name the MIDI file")
                     : reasonOfError(number));
        return HostResult::kFailed;
    }
    if (S_ISDIR(inputInfo.st_mode))
    {
        error = options.input + ": is a folder";
        return HostResult::kFailed;
    }
    // A FIFO or a device is not opened: the MIDI file is read as a whole,
    // and opening a FIFO waits for its writer.
    if (!S_ISREG(inputInfo.st_mode))
    {
        error = options.input + ": " + notARegularFileWords(inputInfo.st_mode);
        return HostResult::kFailed;
    }
    const bool toStandardOutput = options.output == kStandardOutputName;
    const std::string output = toStandardOutput ? options.output : absolutePath(options.output);
    // The output as messages name it.
    const std::string outputName = toStandardOutput ? std::string("standard output") : options.output;
    if (sameFileAsOutput(options, output, absolutePath(bundleFolder)))
    {
        error = outputName + ": " + kInputAsOutputWords;
        return HostResult::kFailed;
    }
    // The WAVE file alone goes to standard output: whatever else the bundle
    // would print there goes to standard error while the host runs.
    StandardOutputKept standardOutput(toStandardOutput);
    // What the process holds open before the instrument comes: no input of
    // the engine's.
    const std::vector<int> descriptorsBefore = openDescriptors();
    MidiFile midi;
    std::string what;
    if (!midi.load(input.c_str(), what))
    {
        error = options.input + ": " + what;
        return HostResult::kFailed;
    }
    const TempoMap tempoMap(midi.getTicksPerQuarter(), midi.getTempoChanges(), midi.getTimeSignatures());
    const double rate = options.rate;

    // Without a sound of its own on the command line the instrument plays the
    // piano's content: the user's, else the one built beside the bundle.
    const bool pianoSound = options.bank.empty() && options.program.empty() && options.regions.empty();
    HostContent content;
    if (!content.find(absolutePath(bundleFolder), what) && options.bank.empty() && options.program.empty() &&
        options.regions.empty())
    {
        error = what;
        return HostResult::kFailed;
    }
    // The engine's notices while it starts and reads content are not shown
    // under --quiet; the host's own messages come after.
    auto silenced = std::make_unique<SilencedErrors>(options.quiet);
    // What the piano says while it starts: whether it found its sound.
    auto startCapture = std::make_unique<CapturedErrors>();
    LoadedInstrument instrument;
    if (!instrument.load(absolutePath(bundleFolder), error))
        return HostResult::kFailed;
    ComponentInstance unit = instrument.get();

    AUStreamFormat format;
    format.sampleRate = rate;
    format.channelsPerFrame = kChannels;
    OSStatus status =
        AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, sizeof format);
    if (status != noErr)
    {
        error = bundleFolder + ": the instrument refused the output format" + statusText(status);
        return HostResult::kFailed;
    }
    const uint32_t maxFrames = options.block;
    status = AudioUnitSetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &maxFrames,
                                  sizeof maxFrames);
    if (status != noErr)
    {
        error = bundleFolder + ": the instrument refused the block size" + statusText(status);
        return HostResult::kFailed;
    }
    Timeline timeline;
    timeline.tempoMap = &tempoMap;
    timeline.rate = rate;
    HostCallbackInfo callbacks;
    callbacks.hostUserData = &timeline;
    callbacks.beatAndTempoProc = &beatAndTempo;
    callbacks.musicalTimeLocationProc = &musicalTimeLocation;
    callbacks.transportStateProc = &transportState;
    status = AudioUnitSetProperty(unit, kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &callbacks,
                                  sizeof callbacks);
    if (status != noErr)
    {
        error = bundleFolder + ": the instrument refused the host callbacks" + statusText(status);
        return HostResult::kFailed;
    }
    status = AudioUnitInitialize(unit);
    if (status != noErr)
    {
        error = bundleFolder + ": cannot initialise the instrument" + statusText(status);
        return HostResult::kFailed;
    }

    // Offline: every block waits for the disk streamer, so that the render
    // is the same whatever the machine's load.
    const int32_t level = kVstSamplerEditProcessLevel_Offline;
    status = AudioUnitSetProperty(unit, kVstSamplerEditProperty_ProcessLevel, kAudioUnitScope_Global, 0, &level,
                                  sizeof level);
    if (status != noErr)
    {
        error = bundleFolder + ": the instrument cannot render offline" + statusText(status);
        return HostResult::kFailed;
    }
    std::string startLog = startCapture->take();
    startCapture.reset();
    // The sound asked for goes in as the piano's own state: a bank file
    // whose state names the model and character.
    SoundStateFile sound;
    // --voices with a program or a region document sets that program's
    // voices instead, once it is loaded.
    const bool programVoices = options.voices > 0 && (!options.program.empty() || !options.regions.empty());
    const bool soundState = options.soundModel >= 0 || (options.voices > 0 && !programVoices);
    const int32_t soundModel = options.soundModel >= 0 ? options.soundModel : kDefaultSoundModel;
    const int32_t soundCharacter = options.soundModel >= 0 ? options.soundCharacter : kDefaultSoundCharacter;
    if (soundState && !sound.write(soundModel, soundCharacter, options.voices))
    {
        error = "cannot write the sound's state file in the temporary folder";
        return HostResult::kFailed;
    }
    // What the engine said while it read the sound's state, and the
    // warnings for after the engine's notices (one line each).
    std::string soundLog;
    std::vector<std::string> warnings;
    // Content files, read by the engine itself in this order: a program or a
    // region document given with a bank or a sound replaces the first
    // program, and a sound replaces the bank's.
    const struct
    {
        const std::string& file;
        uint32_t property;
        ContentKind kind;
    } contents[] = {{options.bank, kVstSamplerEditProperty_BankFile, ContentKind::kBank},
                    {sound.path(), kVstSamplerEditProperty_BankFile, ContentKind::kBank},
                    {options.program, kVstSamplerEditProperty_ProgramFile, ContentKind::kProgram},
                    {options.regions, kVstSamplerEditProperty_RegionFile, ContentKind::kRegions}};
    for (const auto& content : contents)
    {
        if (content.file.empty())
            continue;
        if (&content.file == &sound.path())
        {
            CapturedErrors capture;
            status = AudioUnitSetProperty(unit, content.property, kAudioUnitScope_Global, 0, content.file.c_str(),
                                          uint32_t(content.file.size() + 1));
            soundLog = capture.take();
            if (stop)
                return HostResult::kInterrupted;
            if (status != noErr)
            {
                error = "the instrument refused the sound" + statusText(status);
                return HostResult::kFailed;
            }
            continue;
        }
        const std::string path = absolutePath(content.file);
        if (const std::string problem = contentFileProblem(path, content.kind); !problem.empty())
        {
            error = content.file + ": " + problem;
            return HostResult::kFailed;
        }
        CapturedErrors capture;
        status = AudioUnitSetProperty(unit, content.property, kAudioUnitScope_Global, 0, path.c_str(),
                                      uint32_t(path.size() + 1));
        std::string log = capture.take();
        const std::string reason = status != noErr ? takeReason(log, path) : std::string();
        // What the engine changed of the file's values, as the host's
        // warnings on the file as typed.
        const std::string warningPrefix = path + ": warning: ";
        std::vector<std::string> lines;
        takeLines(log, warningPrefix, nullptr, &lines);
        for (const std::string& line : lines)
            warnings.push_back(content.file + ": " + line.substr(warningPrefix.size()));
        // What else the engine said goes where its notices go.
        if (!log.empty())
            std::fputs(log.c_str(), stderr);
        // A stop signal while the engine reads cuts its reads short: what
        // it then refuses is the stop's doing.
        if (stop)
            return HostResult::kInterrupted;
        if (status != noErr)
        {
            error = content.file + ": " + (reason.empty() ? contentRefusal(content.kind) : reason);
            return HostResult::kFailed;
        }
    }
    // A stop while the engine read may also be why the sound or sample
    // files are found missing below.
    if (stop)
        return HostResult::kInterrupted;
    if (programVoices)
    {
        const int32_t voices = options.voices;
        status = AudioUnitSetProperty(unit, kVstSamplerEditProperty_ProgramVoices, kAudioUnitScope_Global, 0, &voices,
                                      uint32_t(sizeof voices));
        if (status != noErr)
        {
            error = "the instrument refused the program's voices" + statusText(status);
            return HostResult::kFailed;
        }
    }

    // Without a bank, program or region document the piano must have found
    // its sound, or the render would be silence: the sound asked for by a
    // state (its alert says it failed), else the one of its settings (its
    // notice at the start names it).
    std::string notice;
    const bool startFailed = takeLines(startLog, kNoContentNotice, &notice) && !soundState;
    if (!pianoSound && !notice.empty())
        startLog = notice + "\n" + startLog;
    const bool soundFailed = soundState && takeLines(soundLog, kContentAlert);
    if (pianoSound && (startFailed || soundFailed))
    {
        int32_t model = soundModel, character = soundCharacter;
        if (startFailed && !noticedSound(notice, model, character))
            model = -1;
        error = model >= 0 ? archiveProblem(content.archives(), model, soundName(model, character))
                           : "the piano could not load its sound from its content archives";
        return HostResult::kFailed;
    }
    // The rest goes where the engine's notices go.
    std::fputs((startLog + soundLog).c_str(), stderr);

    // Test hook: the smallest stream buffers, for the repeatability tests;
    // set after the content, whose bank may bring its own preload time.
    if (const char* hook = std::getenv(kMinimumStreamBuffersVariable); hook && std::strcmp(hook, "1") == 0)
    {
        const int32_t on = 1;
        status = AudioUnitSetProperty(unit, kVstSamplerEditProperty_MinimumStreamBuffers, kAudioUnitScope_Global, 0,
                                      &on, sizeof on);
        if (status != noErr)
        {
            error = bundleFolder + ": the instrument refused the stream buffers" + statusText(status);
            return HostResult::kFailed;
        }
    }

    // A program that misses sample files would render silence where they
    // should sound: each is named, and nothing is written.
    error = missingSamples(unit, content.archives());
    if (!error.empty())
        return HostResult::kFailed;
    // Every file the render reads stays as it is: the content archives and
    // sample files the engine holds open are inputs too. A sample file that
    // plays nothing (a rate of 0, no sound data) is named, as a missing one
    // is, and nothing is written; one cut short is said.
    struct stat outputInfo;
    const bool outputExists = existingOutputFile(output, standardOutput.descriptor(), outputInfo);
    std::vector<std::string> checked;
    for (const OpenFile& file : openFiles(descriptorsBefore))
    {
        if (outputExists && file.device == outputInfo.st_dev && file.inode == outputInfo.st_ino)
        {
            error = outputName + ": " + kInputAsOutputWords;
            return HostResult::kFailed;
        }
        if (std::find(checked.begin(), checked.end(), file.path) != checked.end())
            continue;
        checked.push_back(file.path);
        const SampleFileFault fault = sampleFileFault(file.path);
        if (!fault.error.empty())
            error += (error.empty() ? "" : "\n") + file.path + ": " + fault.error;
        else if (!fault.warning.empty())
            warnings.push_back(file.path + ": " + fault.warning);
    }
    if (!error.empty())
        return HostResult::kFailed;
    silenced.reset();
    if (!options.quiet)
        for (const std::string& warning : warnings)
            std::fprintf(stderr, "orvelune-host: warning: %s\n", warning.c_str());

    // Everything the block loop needs, made before it starts.
    const double lastSeconds = tempoMap.secondsAtTick(midi.getLastTick());
    const int64_t totalFrames = std::llround((lastSeconds + options.tail) * rate);
    std::vector<TimedEvent> events;
    events.reserve(midi.getEvents().size());
    for (const MidiChannelEvent& event : midi.getEvents())
        events.push_back({tempoMap.frameAtTick(event.tick, rate), event.status, event.data1, event.data2});
    std::vector<float> samples(size_t(maxFrames) * kChannels);
    float* channels[kChannels] = {samples.data(), samples.data() + maxFrames};
    AudioBuffer buffers[kChannels];
    AudioBufferList bufferList;
    bufferList.numberBuffers = kChannels;
    bufferList.buffers = buffers;

    // Opening a FIFO waits for its reader: a stop signal ends that wait
    // (the handlers do not restart the call) and is a stop, not a failure.
    WaveWriter writer;
    if (stop)
        return HostResult::kInterrupted;
    const bool started = toStandardOutput
                             ? writer.beginOnDescriptor(standardOutput.descriptor(), options.format, options.rate,
                                                        kChannels, uint64_t(totalFrames), maxFrames, what)
                             : writer.begin(output.c_str(), options.format, options.rate, kChannels,
                                            uint64_t(totalFrames), maxFrames, what);
    if (!started)
    {
        if (stop)
            return HostResult::kInterrupted;
        error = outputName + ": " + what;
        return HostResult::kFailed;
    }

    // Progress counts frames, scaled down when they pass 32 bits.
    const int32_t scale = int32_t(totalFrames / INT32_MAX + 1);
    if (progress)
    {
        progress->setScale(scale);
        progress->setMinimum(0);
        progress->setMaximum(int32_t(totalFrames / scale));
        progress->setProgress(0);
        progress->begin();
    }
    struct ProgressEnd
    {
        UProgressHook* hook;
        ~ProgressEnd()
        {
            if (hook)
                hook->end();
        }
    } progressEnd{progress};

    // --stats: the voices sounding after each render call, at most.
    int32_t mostVoices = 0;
    size_t nextEvent = 0;
    for (int64_t frame = 0; frame < totalFrames;)
    {
        if (stop)
        {
            writer.abort();
            return HostResult::kInterrupted;
        }
        const uint32_t frames =
            uint32_t(renderCallFrames(events, nextEvent, frame, std::min<int64_t>(maxFrames, totalFrames - frame)));
        for (; nextEvent < events.size() && events[nextEvent].frame < frame + frames; ++nextEvent)
        {
            const TimedEvent& event = events[nextEvent];
            status = MusicDeviceMIDIEvent(unit, event.status, event.data1, event.data2,
                                          uint32_t(std::max<int64_t>(0, event.frame - frame)));
            if (status != noErr)
            {
                writer.abort();
                error = bundleFolder + ": the instrument refused a MIDI event" + statusText(status);
                return HostResult::kFailed;
            }
        }
        std::fill(samples.begin(), samples.end(), 0.0f);
        for (uint16_t channel = 0; channel < kChannels; ++channel)
        {
            buffers[channel].numberChannels = 1;
            buffers[channel].dataByteSize = frames * sizeof(float);
            buffers[channel].data = channels[channel];
        }
        timeline.frame = frame;
        uint32_t flags = 0;
        AudioTimeStamp timeStamp;
        timeStamp.sampleTime = double(frame);
        status = AudioUnitRender(unit, &flags, &timeStamp, 0, frames, &bufferList);
        timeline.started = true;
        if (status != noErr)
        {
            writer.abort();
            error = bundleFolder + ": the instrument failed to render" + statusText(status);
            return HostResult::kFailed;
        }
        if (options.stats)
        {
            int32_t sounding = 0;
            uint32_t size = sizeof sounding;
            status = AudioUnitGetProperty(unit, kVstSamplerEditProperty_SoundingVoices, kAudioUnitScope_Global, 0,
                                          &sounding, &size);
            if (status != noErr)
            {
                writer.abort();
                error = bundleFolder + ": the instrument does not count its voices" + statusText(status);
                return HostResult::kFailed;
            }
            mostVoices = std::max(mostVoices, sounding);
        }
        if (!writer.write(channels, frames))
        {
            error = outputName + ": " + writer.failure();
            writer.abort();
            return HostResult::kFailed;
        }
        frame += frames;
        if (progress)
            progress->setProgress(int32_t(frame / scale));
    }
    if (stop)
    {
        writer.abort();
        return HostResult::kInterrupted;
    }
    if (!writer.commit(what))
    {
        error = outputName + ": " + what;
        return HostResult::kFailed;
    }
    if (options.stats)
    {
        if (progressEnd.hook)
            progressEnd.hook->end();
        progressEnd.hook = nullptr;
        int32_t started = 0;
        uint32_t size = sizeof started;
        if (AudioUnitGetProperty(unit, kVstSamplerEditProperty_StartedVoices, kAudioUnitScope_Global, 0, &started,
                                 &size) != noErr)
            started = 0;
        std::fprintf(stderr, "orvelune-host: %s: at most %d %s sounding at once, %d started\n", options.output.c_str(),
                     int(mostVoices), mostVoices == 1 ? "voice" : "voices", int(started));
    }
    // Clipping changes what was rendered: one line says how much, after
    // the progress bar has gone.
    if (writer.getClippedCount() > 0 && !options.quiet)
    {
        if (progressEnd.hook)
            progressEnd.hook->end();
        progressEnd.hook = nullptr;
        std::fprintf(stderr, "orvelune-host: warning: %s: %llu samples clipped, peak %+.1f dBFS\n",
                     options.output.c_str(), static_cast<unsigned long long>(writer.getClippedCount()),
                     20.0 * std::log10(double(writer.getPeak())));
    }
    return HostResult::kDone;
}
