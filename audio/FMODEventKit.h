#pragma once

#include <functional>

// The event kit the sound-event layer plays through: event projects, their events and categories. The audio
// layer only declares it; the platform fills the slot (setEventSystemMaker) with an implementation at
// start-up. Results are the kit's codes: 0 for success, anything else a failure. Main thread only.
namespace FMOD {

constexpr int kResultOk = 0;
// A file the kit asked for cannot be used (the open callback's failure).
constexpr int kResultFileBad = 19;
// A read found no more bytes.
constexpr int kResultFileEof = 22;
// No event or category of that name.
constexpr int kResultEventNotFound = 30;
// A file of the kit that is not in its project format.
constexpr int kResultFormat = 31;
// The call cannot be made in the kit's present state (not initialised, released, no file system).
constexpr int kResultNotReady = 40;
// A kit whose platform part is missing or refused to start.
constexpr int kResultInitialization = 41;

using FileOpenCallback = int (*)(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                 void* userData);
using FileCloseCallback = int (*)(void* handle, void* userData);
using FileReadCallback = int (*)(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead,
                                 void* userData);
using FileSeekCallback = int (*)(void* handle, unsigned int position, void* userData);
// Asynchronous reads are never used by the sound-event layer; the type only keeps the call's shape.
using FileAsyncCallback = int (*)(void* info, void* userData);

// The device-specific start-up data handed to EventSystem::init, in this order.
struct ExtraDriverData {
    int audioCategory = 0;
    unsigned char forceSpeakerOutput = 0;
    unsigned char forceMixWithOthers = 0;
};

// One playing instance of an authored event. Stays valid until release; can be started again after it
// stopped.
class Event {
public:
    // name receives the event's name (owned by the kit); index and info may be null.
    virtual int getInfo(int* index, char** name, void* info) = 0;
    // Plays from the beginning.
    virtual int start() = 0;
    virtual int stop(bool immediate) = 0;
    // Volume 0..1; the kit limits what it is given to that range.
    virtual int setVolume(float volume) = 0;
    virtual int getVolume(float* volume) = 0;
    virtual int setPaused(bool paused) = 0;
    virtual int getPaused(bool* paused) = 0;
    virtual int release(bool freeEventData, bool waitUntilReady) = 0;

protected:
    ~Event() = default;
};

// A category of events; the root one ("master") applies its volume and pause to every event.
class EventCategory {
public:
    virtual int getVolume(float* volume) = 0;
    virtual int setVolume(float volume) = 0;
    virtual int getPaused(bool* paused) = 0;
    virtual int setPaused(bool paused) = 0;

protected:
    ~EventCategory() = default;
};

// A loaded event project.
class EventProject {
public:
    // mode: the kit's flags for how the instance is obtained.
    virtual int getEvent(const char* name, unsigned int mode, Event** event) = 0;
    virtual int release() = 0;

protected:
    ~EventProject() = default;
};

// The low-level system under the event system: its files are read through the callbacks it is given.
class System {
public:
    virtual int setFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read,
                              FileSeekCallback seek, FileAsyncCallback asyncRead,
                              FileAsyncCallback asyncCancel, int blockAlign) = 0;
    virtual int release() = 0;

protected:
    ~System() = default;
};

class EventSystem {
public:
    virtual int getSystemObject(System** system) = 0;
    virtual int init(int maxChannels, unsigned int initFlags, void* extraDriverData,
                     unsigned int eventInitFlags) = 0;
    // loadInfo is reserved and passed as null.
    virtual int load(const char* fileName, void* loadInfo, EventProject** project) = 0;
    virtual int update() = 0;
    virtual int getCategory(const char* name, EventCategory** category) = 0;
    // Frees the system with everything it loaded; the pointer is dead afterwards.
    virtual int release() = 0;

protected:
    ~EventSystem() = default;
};

int Debug_SetLevel(unsigned int level);
// Makes a new event system through the installed maker; without one the result is kResultInitialization.
int EventSystem_Create(EventSystem** system);

// The platform's slot: the maker returns a kit code and, on success, a new system (which the caller frees
// with EventSystem::release). An empty maker uninstalls it.
using EventSystemMaker = std::function<int(EventSystem** system)>;
void setEventSystemMaker(EventSystemMaker maker);
bool hasEventSystemMaker();
// The level last given to Debug_SetLevel (0 before).
unsigned int debugLevel();

}  // namespace FMOD
