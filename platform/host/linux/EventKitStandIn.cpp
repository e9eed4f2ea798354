#include "platform/host/linux/EventKitStandIn.h"

#include <algorithm>

#include "engine/base/CCLog.h"
#include "platform/host/linux/OpenALEventPlayback.h"

namespace tessera::host {

using Call = EventKitStandIn::Call;

namespace {
constexpr int kOk = FMOD::kResultOk;
constexpr int kOff = EventKitStandIn::kSwitchedOff;
}  // namespace

// ---- The kit
// ------------------------------------------------------------------------------------------------

EventKitStandIn::EventKitStandIn(PlaybackMaker playback) : m_playback(std::move(playback)) {}

// Clears the maker only if this kit installed one, so a kit that never installed leaves another
// kit's maker in place.
EventKitStandIn::~EventKitStandIn() {
    if (m_installed)
        FMOD::setEventSystemMaker(nullptr);
}

void EventKitStandIn::install() {
    // The maker captures this, so the kit must outlive it; the destructor clears it.
    FMOD::setEventSystemMaker([this](FMOD::EventSystem** system) { return create(system); });
    m_installed = true;
}

// Later systems get no playback, and the live system drops its voices at once.
void EventKitStandIn::closePlayback() {
    m_playback = nullptr;
    if (m_system)
        m_system->closePlayback();
}

int EventKitStandIn::create(FMOD::EventSystem** system) {
    if (failing(Call::Create))
        return kOff;
    // Without a playback maker, events are still made, only with no voice.
    std::unique_ptr<EventPlayback> playback = m_playback ? m_playback() : nullptr;
    m_system = new StandInEventSystem(*this, std::move(playback));
    *system = m_system;
    note("create");
    return kOk;
}

// ---- The event system
// ---------------------------------------------------------------------------------------

StandInEventSystem::StandInEventSystem(EventKitStandIn& kit, std::unique_ptr<EventPlayback> playback)
    : m_kit(kit), m_system(new StandInSystem(kit)), m_playback(std::move(playback)) {}

// Projects hold events whose voices the playback made, so they go first. The low-level system is
// deleted here if already released; otherwise it is flagged so that its own release deletes it,
// and either order frees it once.
StandInEventSystem::~StandInEventSystem() {
    // The voices go before the playback that made them.
    m_projects.clear();
    m_playback.reset();
    if (m_system->m_released)
        delete m_system;
    else
        m_system->m_ownerGone = true;
}

int StandInEventSystem::getSystemObject(FMOD::System** system) {
    if (fails(Call::GetSystemObject))
        return kOff;
    *system = m_system;
    return kOk;
}

// The flags are taken but not stored; the driver data is copied, so the caller's buffer need not
// outlive the call.
int StandInEventSystem::init(int maxChannels, unsigned int initFlags, void* extraDriverData,
                             unsigned int eventInitFlags) {
    if (fails(Call::Init))
        return kOff;
    m_maxChannels = maxChannels;
    if (extraDriverData)
        m_driverData = *static_cast<const FMOD::ExtraDriverData*>(extraDriverData);
    m_initialised = true;
    note("init " + std::to_string(maxChannels));
    return kOk;
}

// The out pointer is nulled first, so it is null on every failure. init and setFileSystem must
// come first. Loading the same file twice adds a second project, and project() returns the first
// match.
int StandInEventSystem::load(const char* fileName, void* loadInfo, FMOD::EventProject** project) {
    if (project)
        *project = nullptr;
    if (fails(Call::Load))
        return kOff;
    if (!fileName || !project)
        return FMOD::kResultNotReady;
    if (!m_initialised || !m_system->hasFileSystem()) {
        CCLog("sound events: %s not loaded: the kit is not initialised", fileName);
        return FMOD::kResultNotReady;
    }
    std::vector<uint8_t> bytes;
    const int read = m_system->readFile(fileName, bytes);
    if (read != kOk) {
        CCLog("sound events: cannot read the project %s (%d)", fileName, read);
        // The file callback's own error code is passed back unchanged.
        return read;
    }
    std::vector<EventEntry> entries;
    std::string error;
    if (!parseEventProject(std::string(bytes.begin(), bytes.end()), entries, error)) {
        CCLog("sound events: %s: %s", fileName, error.c_str());
        return FMOD::kResultFormat;
    }
    m_projects.push_back(std::make_unique<StandInProject>(*this, fileName, std::move(entries)));
    *project = m_projects.back().get();
    note(std::string("load ") + fileName);
    return kOk;
}

// Steps every instance of every project so that playing ends once its voice has finished.
int StandInEventSystem::update() {
    if (fails(Call::Update))
        return kOff;
    if (!m_initialised)
        return FMOD::kResultNotReady;
    ++m_updates;
    for (auto& project : m_projects)
        for (auto& instance : project->instances())
            instance.second->step();
    return kOk;
}

int StandInEventSystem::getCategory(const char* name, FMOD::EventCategory** category) {
    if (category)
        *category = nullptr;
    if (fails(Call::GetCategory))
        return kOff;
    if (!m_initialised)
        return FMOD::kResultNotReady;
    // Only "master" exists; any other name, or a null argument, reports event-not-found with the
    // out pointer left null.
    if (!name || !category || std::string(name) != "master")
        return FMOD::kResultEventNotFound;
    *category = &m_master;
    return kOk;
}

int StandInEventSystem::release() {
    if (fails(Call::EventSystemRelease))
        return kOff;
    note("release event system");
    // Cleared so the kit's closePlayback never reaches this system after it is freed.
    if (m_kit.m_system == this)
        m_kit.m_system = nullptr;
    // The destructor runs here, so the return below touches no member.
    delete this;
    return kOk;
}

StandInProject* StandInEventSystem::project(const std::string& fileName) const {
    for (auto& project : m_projects)
        if (project->fileName() == fileName)
            return project.get();
    return nullptr;
}

StandInEvent* StandInEventSystem::event(const std::string& fileName, const std::string& name) const {
    StandInProject* found = project(fileName);
    return found ? found->instance(name) : nullptr;
}

void StandInEventSystem::refreshAll() {
    for (auto& project : m_projects)
        for (auto& instance : project->instances())
            instance.second->refresh();
}

// Voices are dropped before the playback that made them, as in the destructor; with no playback
// this does nothing.
void StandInEventSystem::closePlayback() {
    if (!m_playback)
        return;
    for (auto& project : m_projects)
        for (auto& instance : project->instances())
            instance.second->dropVoice();
    m_playback.reset();
}

// Erasing destroys the project and its instances; any pointers handed out for them dangle
// afterwards.
void StandInEventSystem::forget(StandInProject* project) {
    m_projects.erase(
        std::remove_if(m_projects.begin(), m_projects.end(),
                       [project](const std::unique_ptr<StandInProject>& p) { return p.get() == project; }),
        m_projects.end());
}

// ---- The low-level system
// -----------------------------------------------------------------------------------

int StandInSystem::setFileSystem(FMOD::FileOpenCallback open, FMOD::FileCloseCallback close,
                                 FMOD::FileReadCallback read, FMOD::FileSeekCallback seek,
                                 FMOD::FileAsyncCallback asyncRead, FMOD::FileAsyncCallback asyncCancel,
                                 int blockAlign) {
    if (m_kit.failing(Call::SetFileSystem))
        return kOff;
    m_open = open;
    m_close = close;
    m_read = read;
    m_seek = seek;
    m_blockAlign = blockAlign;
    m_kit.note("file system " + std::to_string(blockAlign));
    return kOk;
}

// Deletes itself only if the owning event system is already gone; otherwise that destructor
// deletes it later.
int StandInSystem::release() {
    if (m_kit.failing(Call::SystemRelease))
        return kOff;
    m_kit.note("release system");
    m_released = true;
    if (m_ownerGone)
        delete this;
    return kOk;
}

// Reads the size that open reports, in blocks of blockAlign bytes, or 0x40000 when it is not
// positive. For a size of 600000 and an alignment of 0, that gives reads of 262144, 262144 and
// 75712. An error or a zero-byte read stops the loop; the bytes are then trimmed to what was read
// and kOk is still returned.
int StandInSystem::readFile(const std::string& name, std::vector<uint8_t>& bytes) const {
    bytes.clear();
    if (!hasFileSystem())
        return FMOD::kResultNotReady;
    unsigned int size = 0;
    void* handle = nullptr;
    const int opened = m_open(name.c_str(), 0, &size, &handle, nullptr);
    if (opened != kOk)
        return opened;
    const unsigned int block = m_blockAlign > 0 ? static_cast<unsigned int>(m_blockAlign) : 0x40000u;
    bytes.resize(size);
    unsigned int total = 0;
    // Block by block at aligned positions, as the kit reads its banks.
    while (total < size) {
        // Seeks to the running total before each read rather than relying on the read position.
        m_seek(handle, total, nullptr);
        unsigned int got = 0;
        const int result = m_read(handle, bytes.data() + total, std::min(block, size - total), &got, nullptr);
        if (result != kOk || got == 0)
            break;
        total += got;
    }
    m_close(handle, nullptr);
    bytes.resize(total);
    return kOk;
}

// ---- Projects
// -----------------------------------------------------------------------------------------------

StandInProject::StandInProject(StandInEventSystem& owner, std::string fileName,
                               std::vector<EventEntry> entries)
    : m_owner(owner), m_fileName(std::move(fileName)), m_entries(std::move(entries)) {}

// Looks only among instances already made, not among the parsed entries.
StandInEvent* StandInProject::instance(const std::string& name) const {
    auto found = m_instances.find(name);
    return found == m_instances.end() ? nullptr : found->second.get();
}

// Each name gets one instance: later calls return the same object. The audio path is taken from
// the project's directory, so "sfx/ui.proj" with "click.wav" gives "sfx/click.wav", and a project
// name without a slash gives "click.wav". A failed voice returns format; no playback gives an
// event without a voice.
int StandInProject::getEvent(const char* name, unsigned int mode, FMOD::Event** event) {
    if (event)
        *event = nullptr;
    if (m_owner.fails(Call::GetEvent))
        return kOff;
    if (!name || !event)
        return FMOD::kResultEventNotFound;
    if (StandInEvent* existing = instance(name)) {
        *event = existing;
        return kOk;
    }
    auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                              [name](const EventEntry& e) { return e.name == name; });
    if (entry == m_entries.end()) {
        CCLog("sound events: %s has no event %s", m_fileName.c_str(), name);
        return FMOD::kResultEventNotFound;
    }
    // The audio sits beside the project file.
    const size_t slash = m_fileName.find_last_of("/\\");
    const std::string audio =
        (slash == std::string::npos ? "" : m_fileName.substr(0, slash + 1)) + entry->audioFile;
    std::vector<uint8_t> bytes;
    const int read = m_owner.lowLevel().readFile(audio, bytes);
    if (read != kOk) {
        CCLog("sound events: cannot read %s, the audio of the event %s (%d)", audio.c_str(), name, read);
        return read;
    }
    std::unique_ptr<EventVoice> voice;
    if (EventPlayback* playback = m_owner.playback()) {
        voice = playback->makeVoice(audio, bytes, entry->loop);
        if (!voice)
            return FMOD::kResultFormat;
    }
    auto made = std::make_unique<StandInEvent>(m_owner, *entry, std::move(voice));
    // Applies the current event and master state to the new voice before the caller sees it.
    made->refresh();
    *event = made.get();
    m_instances[name] = std::move(made);
    m_owner.note(std::string("get ") + name);
    return kOk;
}

int StandInProject::release() {
    if (m_owner.fails(Call::ProjectRelease))
        return kOff;
    // Noted before forget, because forget destroys this project.
    m_owner.note("release project " + m_fileName);
    m_owner.forget(this);
    return kOk;
}

// ---- Events and the category
// ----------------------------------------------------------------------------------

StandInEvent::StandInEvent(StandInEventSystem& owner, const EventEntry& entry,
                           std::unique_ptr<EventVoice> voice)
    : m_owner(owner), m_entry(entry), m_voice(std::move(voice)) {}

// The voice gets entry volume × event volume × master volume, for example 0.8 × 0.5 × 1.0 = 0.4,
// and is paused when either the event or the master is paused.
void StandInEvent::refresh() {
    if (!m_voice)
        return;
    StandInCategory& master = m_owner.master();
    m_voice->apply(m_entry.volume * m_volume * master.volume(), m_paused || master.paused());
}

// Without a voice, playing stays true until stop.
void StandInEvent::step() {
    if (m_playing && m_voice && m_voice->finished())
        m_playing = false;
}

// The index is always 0, and the name points into the entry's string.
int StandInEvent::getInfo(int* index, char** name, void* info) {
    if (m_owner.fails(Call::GetInfo))
        return kOff;
    if (index)
        *index = 0;
    if (name)
        *name = const_cast<char*>(m_entry.name.c_str());
    return kOk;
}

// Counts the start and marks playing even when there is no voice.
int StandInEvent::start() {
    if (m_owner.fails(Call::Start))
        return kOff;
    ++m_starts;
    m_playing = true;
    if (m_voice)
        m_voice->start();
    m_owner.note("start " + m_entry.name);
    return kOk;
}

int StandInEvent::stop(bool immediate) {
    if (m_owner.fails(Call::Stop))
        return kOff;
    ++m_stops;
    m_playing = false;
    if (m_voice)
        m_voice->stop();
    m_owner.note("stop " + m_entry.name + (immediate ? " at once" : ""));
    return kOk;
}

int StandInEvent::setVolume(float volume) {
    if (m_owner.fails(Call::SetVolume))
        return kOff;
    // Clamped to 0..1, so 1.5 is stored as 1 and -0.2 as 0.
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    refresh();
    return kOk;
}

int StandInEvent::getVolume(float* volume) {
    if (m_owner.fails(Call::GetVolume))
        return kOff;
    *volume = m_volume;
    return kOk;
}

int StandInEvent::setPaused(bool paused) {
    if (m_owner.fails(Call::SetPaused))
        return kOff;
    m_paused = paused;
    refresh();
    return kOk;
}

int StandInEvent::getPaused(bool* paused) {
    if (m_owner.fails(Call::GetPaused))
        return kOff;
    *paused = m_paused;
    return kOk;
}

int StandInEvent::release(bool freeEventData, bool waitUntilReady) {
    if (m_owner.fails(Call::EventRelease))
        return kOff;
    // Only marks the event; it stays owned by its project, and getEvent returns it again.
    m_released = true;
    m_owner.note("release " + m_entry.name);
    return kOk;
}

int StandInCategory::getVolume(float* volume) {
    if (m_owner.fails(Call::CategoryGetVolume))
        return kOff;
    *volume = m_volume;
    return kOk;
}

int StandInCategory::setVolume(float volume) {
    if (m_owner.fails(Call::CategorySetVolume))
        return kOff;
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    // A master change is re-applied to every event in every project.
    m_owner.refreshAll();
    return kOk;
}

int StandInCategory::getPaused(bool* paused) {
    if (m_owner.fails(Call::CategoryGetPaused))
        return kOff;
    *paused = m_paused;
    return kOk;
}

int StandInCategory::setPaused(bool paused) {
    if (m_owner.fails(Call::CategorySetPaused))
        return kOff;
    m_paused = paused;
    m_owner.refreshAll();
    m_owner.note(paused ? "pause master" : "unpause master");
    return kOk;
}

// ---- The host's kit
// -----------------------------------------------------------------------------------------

namespace {
// Lives for the run: the manager's kit is never released at exit.
EventKitStandIn* s_hostKit = nullptr;
}  // namespace

// Does nothing when a maker is already installed. The host kit is created once and reused, and
// each event system it creates opens its own OpenAL playback.
void installEventKitStandIn() {
    if (FMOD::hasEventSystemMaker())
        return;
    if (!s_hostKit)
        s_hostKit = new EventKitStandIn(
            []() -> std::unique_ptr<EventPlayback> { return OpenALEventPlayback::open(); });
    s_hostKit->install();
}

// Does nothing if the host kit was never made.
void closeEventKitStandIn() {
    if (s_hostKit)
        s_hostKit->closePlayback();
}

}  // namespace tessera::host
