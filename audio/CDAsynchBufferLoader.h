#pragma once

#include <string>
#include <vector>

#include "engine/base/CCRefPtr.h"

namespace TesseraAudio {

class CDSoundEngine;

// One file to load into one sound id of the engine.
class CDBufferLoadRequest {
public:
    CDBufferLoadRequest(int soundId, std::string filePath)
        : m_soundId(soundId), m_filePath(std::move(filePath)) {}
    int soundId() const { return m_soundId; }
    const std::string& filePath() const { return m_filePath; }

private:
    int m_soundId;
    std::string m_filePath;
};

// Loads its requests into the engine's buffers, in order, on the thread that runs main(), moving the engine's
// asynchLoadProgress from 0 to 1. Holds the engine from construction (main thread) until the main thread
// takes back the end of the load: then it posts "kCDN_AsynchLoadComplete" there and lets the engine go.
class CDAsynchBufferLoader {
public:
    CDAsynchBufferLoader(std::vector<CDBufferLoadRequest> requests, CDSoundEngine* engine);
    CDAsynchBufferLoader(const CDAsynchBufferLoader&) = delete;
    CDAsynchBufferLoader& operator=(const CDAsynchBufferLoader&) = delete;
    ~CDAsynchBufferLoader();

    void main();

private:
    std::vector<CDBufferLoadRequest> m_loadRequests;
    tessera::CCRefPtr<CDSoundEngine> m_soundEngine;
};

}  // namespace TesseraAudio
