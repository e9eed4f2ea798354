#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/FMODEventKit.h"
#include "platform/host/interfaces/EventPlayback.h"
#include "platform/host/linux/EventProjectFile.h"

namespace tessera::host {

class StandInEventSystem;
class StandInProject;

// The event kit stand-in's logical layer: projects in the "TFEV 1" format (EventProjectFile.h), read with
// their audio only through the file callbacks given to the low-level system; per event its name, volume,
// paused and playing state and start and stop counts; the root category "master", whose volume and pause
// apply to every event; and switches that make any call fail. A playback layer, when given, makes what it
// keeps heard. Main thread only.
class EventKitStandIn {
public:
    // Every call of the kit, for the failure switches.
    enum class Call {
        Create,
        GetSystemObject,
        SetFileSystem,
        Init,
        Load,
        Update,
        GetCategory,
        EventSystemRelease,
        SystemRelease,
        GetEvent,
        ProjectRelease,
        GetInfo,
        Start,
        Stop,
        SetVolume,
        GetVolume,
        SetPaused,
        GetPaused,
        EventRelease,
        CategoryGetVolume,
        CategorySetVolume,
        CategoryGetPaused,
        CategorySetPaused,
        Count
    };
    // The result of a call switched to fail.
    static constexpr int kSwitchedOff = 90;

    using PlaybackMaker = std::function<std::unique_ptr<EventPlayback>()>;

    // playback: made for each new event system; empty for the logical layer alone.
    explicit EventKitStandIn(PlaybackMaker playback = nullptr);
    ~EventKitStandIn();
    EventKitStandIn(const EventKitStandIn&) = delete;
    EventKitStandIn& operator=(const EventKitStandIn&) = delete;

    // Fills the audio layer's slot with this kit (and empties it when the kit goes). The kit must outlive
    // the event systems it makes.
    void install();

    // Lets the newest event system's playback go, after the voices it made; later event systems get none.
    // The events stay, silent.
    void closePlayback();

    void setFailing(Call call, bool failing) { m_failing[static_cast<int>(call)] = failing; }
    bool failing(Call call) const { return m_failing[static_cast<int>(call)]; }

    // The newest event system made and not released; null otherwise.
    StandInEventSystem* system() const { return m_system; }
    // The calls that change something, one line each ("start theme", "release project sfx/game.fev"...).
    const std::vector<std::string>& journal() const { return m_journal; }
    void note(const std::string& line) { m_journal.push_back(line); }

private:
    friend class StandInEventSystem;
    int create(FMOD::EventSystem** system);

    PlaybackMaker m_playback;
    bool m_failing[static_cast<int>(Call::Count)] = {};
    StandInEventSystem* m_system = nullptr;
    std::vector<std::string> m_journal;
    bool m_installed = false;
};

class StandInCategory : public FMOD::EventCategory {
public:
    explicit StandInCategory(StandInEventSystem& owner) : m_owner(owner) {}
    int getVolume(float* volume) override;
    int setVolume(float volume) override;
    int getPaused(bool* paused) override;
    int setPaused(bool paused) override;

    float volume() const { return m_volume; }
    bool paused() const { return m_paused; }

private:
    StandInEventSystem& m_owner;
    float m_volume = 1.0f;
    bool m_paused = false;
};

class StandInEvent final : public FMOD::Event {
public:
    StandInEvent(StandInEventSystem& owner, const EventEntry& entry, std::unique_ptr<EventVoice> voice);
    int getInfo(int* index, char** name, void* info) override;
    int start() override;
    int stop(bool immediate) override;
    int setVolume(float volume) override;
    int getVolume(float* volume) override;
    int setPaused(bool paused) override;
    int getPaused(bool* paused) override;
    int release(bool freeEventData, bool waitUntilReady) override;

    const std::string& name() const { return m_entry.name; }
    const EventEntry& entry() const { return m_entry; }
    float volume() const { return m_volume; }
    bool paused() const { return m_paused; }
    bool playing() const { return m_playing; }
    int starts() const { return m_starts; }
    int stops() const { return m_stops; }
    bool released() const { return m_released; }
    EventVoice* voice() const { return m_voice.get(); }

    // Gives the voice what is heard now; ends a finished one-shot.
    void refresh();
    void dropVoice() { m_voice.reset(); }
    void step();

private:
    StandInEventSystem& m_owner;
    EventEntry m_entry;
    std::unique_ptr<EventVoice> m_voice;
    float m_volume = 1.0f;
    bool m_paused = false;
    bool m_playing = false;
    bool m_released = false;
    int m_starts = 0;
    int m_stops = 0;
};

class StandInProject final : public FMOD::EventProject {
public:
    StandInProject(StandInEventSystem& owner, std::string fileName, std::vector<EventEntry> entries);
    int getEvent(const char* name, unsigned int mode, FMOD::Event** event) override;
    int release() override;

    const std::string& fileName() const { return m_fileName; }
    const std::vector<EventEntry>& entries() const { return m_entries; }
    // The instance of that name, once fetched; null otherwise.
    StandInEvent* instance(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<StandInEvent>>& instances() const { return m_instances; }

private:
    StandInEventSystem& m_owner;
    std::string m_fileName;
    std::vector<EventEntry> m_entries;
    std::map<std::string, std::unique_ptr<StandInEvent>> m_instances;
};

class StandInSystem final : public FMOD::System {
public:
    int setFileSystem(FMOD::FileOpenCallback open, FMOD::FileCloseCallback close, FMOD::FileReadCallback read,
                      FMOD::FileSeekCallback seek, FMOD::FileAsyncCallback asyncRead,
                      FMOD::FileAsyncCallback asyncCancel, int blockAlign) override;
    int release() override;

    bool hasFileSystem() const { return m_open && m_close && m_read && m_seek; }
    int blockAlign() const { return m_blockAlign; }
    // Reads a whole file through the callbacks, in blocks of the block alignment; a kit code.
    int readFile(const std::string& name, std::vector<uint8_t>& bytes) const;

private:
    friend class StandInEventSystem;
    explicit StandInSystem(EventKitStandIn& kit) : m_kit(kit) {}
    EventKitStandIn& m_kit;
    FMOD::FileOpenCallback m_open = nullptr;
    FMOD::FileCloseCallback m_close = nullptr;
    FMOD::FileReadCallback m_read = nullptr;
    FMOD::FileSeekCallback m_seek = nullptr;
    int m_blockAlign = 0;
    bool m_released = false;
    bool m_ownerGone = false;
};

class StandInEventSystem final : public FMOD::EventSystem {
public:
    int getSystemObject(FMOD::System** system) override;
    int init(int maxChannels, unsigned int initFlags, void* extraDriverData,
             unsigned int eventInitFlags) override;
    int load(const char* fileName, void* loadInfo, FMOD::EventProject** project) override;
    int update() override;
    int getCategory(const char* name, FMOD::EventCategory** category) override;
    int release() override;

    bool initialised() const { return m_initialised; }
    int maxChannels() const { return m_maxChannels; }
    const FMOD::ExtraDriverData& driverData() const { return m_driverData; }
    int updates() const { return m_updates; }
    StandInSystem& lowLevel() { return *m_system; }
    StandInCategory& master() { return m_master; }
    EventPlayback* playback() const { return m_playback.get(); }
    // The project loaded from that file name, or null.
    StandInProject* project(const std::string& fileName) const;
    // The fetched instance of event `name` in the project loaded from `fileName`, or null.
    StandInEvent* event(const std::string& fileName, const std::string& name) const;

    // Called by the parts.
    bool fails(EventKitStandIn::Call call) const { return m_kit.failing(call); }
    void note(const std::string& line) { m_kit.note(line); }
    void refreshAll();
    void forget(StandInProject* project);
    void closePlayback();

private:
    friend class EventKitStandIn;
    StandInEventSystem(EventKitStandIn& kit, std::unique_ptr<EventPlayback> playback);
    ~StandInEventSystem();

    EventKitStandIn& m_kit;
    StandInSystem* m_system;
    StandInCategory m_master{*this};
    std::unique_ptr<EventPlayback> m_playback;
    std::vector<std::unique_ptr<StandInProject>> m_projects;
    FMOD::ExtraDriverData m_driverData;
    int m_maxChannels = 0;
    int m_updates = 0;
    bool m_initialised = false;
};

// Installs the stand-in with OpenAL playback as the event kit, unless a kit is installed already (a test's).
void installEventKitStandIn();
// Closes the sound device of the kit installEventKitStandIn made, if it made one: the event manager never
// releases its kit, so the program's shutdown calls this before exit. The events stay, silent.
void closeEventKitStandIn();

}  // namespace tessera::host
