#pragma once

#include <cstdint>
#include <map>

#include "audio/FMODEventKit.h"

namespace tessera {

// Starts the event kit and owns it: loads each event project once (from "<project>.fev") and keeps one event
// instance per pair of event and project names, keyed by the sound hash (initSoundHashTable must have run).
// The kit reads every file through the file callbacks below. One manager for the whole run, made on first
// use; only releaseAll gives the kit back, and the kit is not started again after it. Main thread only.
class FMODEventManager {
public:
    static FMODEventManager* sharedManager();

    // The cached instance for the pair, loading the project and fetching the event on first use; null when
    // either name is null, the project cannot be loaded (tried again next time) or has no such event.
    // Mirrored pairs (event a of project b, event b of project a) share one key and so one instance.
    FMOD::Event* getEvent(const char* eventName, const char* projectName);
    // Stops and releases every cached event, then the projects, then both systems.
    void releaseAll();

    // Null when the kit could not be created, and after releaseAll.
    FMOD::EventSystem* eventSystem() const { return m_eventSystem; }
    // Null when it could not be obtained, and after releaseAll.
    FMOD::System* lowLevelSystem() const { return m_system; }

    static int32_t eventKey(const char* eventName, const char* projectName);
    static int32_t projectKey(const char* projectName);
    size_t cachedEvents() const { return m_events.size(); }
    size_t cachedProjects() const { return m_projects.size(); }

    // The kit's channel count and the block alignment of its reads.
    static constexpr int kMaxChannels = 5;
    static constexpr int kFileBlockAlign = 0x40000;
    // The mode flags of every event fetch.
    static constexpr unsigned int kEventMode = 8;

private:
    FMODEventManager();
    FMODEventManager(const FMODEventManager&) = delete;
    FMODEventManager& operator=(const FMODEventManager&) = delete;

    std::map<int32_t, FMOD::Event*> m_events;
    std::map<int32_t, FMOD::EventProject*> m_projects;
    FMOD::EventSystem* m_eventSystem = nullptr;
    FMOD::System* m_system = nullptr;
};

// Whether two events carry the same event name (their projects are not compared); both null counts as same.
bool isSameEvent(FMOD::Event* a, FMOD::Event* b);

// The file callbacks handed to the kit. Names are looked up through the shared file utilities (search paths
// and the downloaded overlay apply) after backslashes become slashes and one leading slash is dropped.
// Open fails with 19 (FMOD::kResultFileBad) for a name that cannot be opened, a folder, or a name longer
// than the 255 characters the path buffer holds. Read answers 22 (FMOD::kResultFileEof) when it gets no byte.
int fmodFileOpen(const char* name, int unicode, unsigned int* fileSize, void** handle, void* userData);
int fmodFileClose(void* handle, void* userData);
int fmodFileRead(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead, void* userData);
int fmodFileSeek(void* handle, unsigned int position, void* userData);

}  // namespace tessera
