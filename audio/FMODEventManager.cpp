/*
 * Owns the process's one event system and caches its projects and events under hashed name keys,
 * so each project file and event is loaded once. The constructor creates the system through the
 * installed kit, gives it file callbacks that find files through CCFileUtils, and initialises it;
 * any failure leaves the manager without a usable system, and getEvent then logs and returns null.
 * releaseAll stops and frees every cached event, then the projects, then both systems, after which
 * no cached pointer may be used. isSameEvent and the file callbacks are free functions used by the
 * channels and the kit.
 */
#include "audio/FMODEventManager.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "audio/SoundHash.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"

namespace tessera {

namespace {
constexpr size_t kPathBuffer = 256;
}  // namespace

FMODEventManager* FMODEventManager::sharedManager() {
    // At exit only the caches' storage goes; the kit is never released then.
    static FMODEventManager manager;
    return &manager;
}

FMODEventManager::FMODEventManager() {
    FMOD::Debug_SetLevel(2);
    // On failure the kit has already logged when no maker is installed, so only a maker's own
    // failure is reported here.
    if (const int result = FMOD::EventSystem_Create(&m_eventSystem); result != FMOD::kResultOk) {
        if (FMOD::hasEventSystemMaker())  // without a kit, the kit has said so
            CCLogTagged(LogLevel::Warning, "sound events",
                        "the event system cannot be made (%d): no sound events", result);
        m_eventSystem = nullptr;
        return;
    }
    if (const int result = m_eventSystem->getSystemObject(&m_system); result != FMOD::kResultOk) {
        CCLogTagged(LogLevel::Warning, "sound events", "the event system has no mixer (%d): no sound events",
                    result);
        // The event system stays created but is never initialised: every load then fails.
        m_system = nullptr;
        return;
    }
    m_system->setFileSystem(&fmodFileOpen, &fmodFileClose, &fmodFileRead, &fmodFileSeek, nullptr, nullptr,
                            kFileBlockAlign);
    // Ambient sound through the speaker, not mixed with other apps' audio.
    FMOD::ExtraDriverData driverData;
    driverData.audioCategory = 1;
    driverData.forceSpeakerOutput = 1;
    driverData.forceMixWithOthers = 0;
    m_eventSystem->init(kMaxChannels, 0, &driverData, 0);
}

int32_t FMODEventManager::eventKey(const char* eventName, const char* projectName) {
    // Combines the hashes of both names by XOR; the key indexes m_events, while projects use the
    // project hash alone.
    return static_cast<int32_t>(hashSoundName(eventName, 1) ^ hashSoundName(projectName, 1));
}

int32_t FMODEventManager::projectKey(const char* projectName) {
    return static_cast<int32_t>(hashSoundName(projectName, 1));
}

FMOD::Event* FMODEventManager::getEvent(const char* eventName, const char* projectName) {
    if (!eventName || !projectName) {
        CCLogTagged(LogLevel::Warning, "sound events", "getEvent needs an event and a project name");
        return nullptr;
    }
    const int32_t key = eventKey(eventName, projectName);
    auto cached = m_events.find(key);
    if (cached != m_events.end())
        return cached->second;

    const int32_t pkey = projectKey(projectName);
    FMOD::EventProject* project = nullptr;
    auto loaded = m_projects.find(pkey);
    if (loaded != m_projects.end()) {
        project = loaded->second;
    } else {
        char fileName[kPathBuffer];
        // The project file is the project name plus ".fev", for example "music" gives "music.fev";
        // snprintf cuts the name to fit 255 characters.
        std::snprintf(fileName, sizeof fileName, "%s.fev", projectName);
        const int result =
            m_eventSystem ? m_eventSystem->load(fileName, nullptr, &project) : FMOD::kResultNotReady;
        if (result != FMOD::kResultOk || !project) {
            CCLog("sound events: cannot load the project %s (%d)", fileName, result);
            return nullptr;
        }
        // Only a successful load is cached; a failed project load is retried on the next call.
        m_projects[pkey] = project;
    }

    FMOD::Event* event = nullptr;
    const int result = project->getEvent(eventName, kEventMode, &event);
    if (result != FMOD::kResultOk || !event) {
        CCLog("sound events: no event %s in the project %s (%d)", eventName, projectName, result);
        return nullptr;
    }
    // Failed lookups are not cached either, so each later call asks the project again.
    m_events[key] = event;
    return event;
}

void FMODEventManager::releaseAll() {
    // Events are released before the projects they came from, and the systems last, since
    // releasing a system frees everything it loaded.
    for (auto& entry : m_events) {
        entry.second->stop(false);
        entry.second->release(false, true);
    }
    m_events.clear();
    for (auto& entry : m_projects)
        entry.second->release();
    m_projects.clear();
    if (m_eventSystem) {
        m_eventSystem->release();
        m_eventSystem = nullptr;
    }
    if (m_system) {
        m_system->release();
        m_system = nullptr;
    }
}

// Two nulls count as the same; one null, or a name that cannot be read, counts as different.
bool isSameEvent(FMOD::Event* a, FMOD::Event* b) {
    if (!a && !b)
        return true;
    if (!a || !b)
        return false;
    char* nameA = nullptr;
    char* nameB = nullptr;
    if (a->getInfo(nullptr, &nameA, nullptr) != FMOD::kResultOk || !nameA)
        return false;
    if (b->getInfo(nullptr, &nameB, nullptr) != FMOD::kResultOk || !nameB)
        return false;
    return std::strcmp(nameA, nameB) == 0;
}

int fmodFileOpen(const char* name, int unicode, unsigned int* fileSize, void** handle, void* userData) {
    if (!name || !fileSize || !handle)
        return FMOD::kResultFileBad;
    const size_t length = std::strlen(name);
    // The copy needs room for the terminator, so names of 256 or more characters are refused.
    if (length >= kPathBuffer) {
        CCLog("sound events: file name longer than %zu characters: %.64s...", kPathBuffer - 1, name);
        return FMOD::kResultFileBad;
    }
    char path[kPathBuffer];
    std::memcpy(path, name, length + 1);
    // Kit paths may use backslashes: a name such as \sfx\a.fsb becomes sfx/a.fsb after the leading
    // slash is dropped below, so CCFileUtils resolves it as a relative name.
    for (char* p = path; *p; ++p)
        if (*p == '\\')
            *p = '/';
    const char* lookup = path[0] == '/' ? path + 1 : path;
    const std::string full = CCFileUtils::sharedFileUtils()->fullPathForFilename(lookup);
    // fopen succeeds on a folder and its reads fail later; the kit is told at once instead.
    struct stat info {};
    if (::stat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return FMOD::kResultFileBad;
    FILE* file = std::fopen(full.c_str(), "rb");
    if (!file)
        return FMOD::kResultFileBad;
    std::fseek(file, 0, SEEK_END);
    // ftell returns -1 when it fails, which the check below turns into a size of 0.
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    *fileSize = size > 0 ? static_cast<unsigned int>(size) : 0u;
    *handle = file;
    return FMOD::kResultOk;
}

int fmodFileClose(void* handle, void* userData) {
    if (handle)
        std::fclose(static_cast<FILE*>(handle));
    return FMOD::kResultOk;
}

int fmodFileRead(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead,
                 void* userData) {
    const size_t count = handle && buffer ? std::fread(buffer, 1, sizeBytes, static_cast<FILE*>(handle)) : 0;
    if (bytesRead)
        *bytesRead = static_cast<unsigned int>(count);
    // A read of zero bytes, including one with no handle or buffer, is reported as end of file; a
    // short read still counts as success.
    return count == 0 ? FMOD::kResultFileEof : FMOD::kResultOk;
}

int fmodFileSeek(void* handle, unsigned int position, void* userData) {
    if (handle)
        std::fseek(static_cast<FILE*>(handle), static_cast<long>(position), SEEK_SET);
    return FMOD::kResultOk;
}

}  // namespace tessera
