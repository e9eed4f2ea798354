#include "audio/CDAsynchBufferLoader.h"

#include "audio/CDOperationQueue.h"
#include "audio/CDSoundEngine.h"
#include "audio/OpenALLibrary.h"
#include "engine/CCNotificationCenter.h"

namespace TesseraAudio {

CDAsynchBufferLoader::CDAsynchBufferLoader(std::vector<CDBufferLoadRequest> requests, CDSoundEngine* engine)
    : m_loadRequests(std::move(requests)), m_soundEngine(engine) {
    m_soundEngine->retain();
}

void CDAsynchBufferLoader::main() {
    // Buffers go to the engine's device whatever context the main thread makes current meanwhile (none at
    // all during an interruption).
    const bool ownContext =
        m_soundEngine->openALContext() && al().alcSetThreadContext(m_soundEngine->openALContext());
    m_soundEngine->setAsynchLoadProgress(0.0f);
    if (!m_loadRequests.empty()) {
        const float step = 1.0f / static_cast<float>(m_loadRequests.size());
        for (const CDBufferLoadRequest& request : m_loadRequests) {
            m_soundEngine->loadBuffer(request.soundId(), request.filePath());
            m_soundEngine->setAsynchLoadProgress(m_soundEngine->asynchLoadProgress() + step);
        }
    }
    m_soundEngine->setAsynchLoadProgress(1.0f);
    if (ownContext)
        al().alcSetThreadContext(nullptr);
    CDSoundEngine* engine = m_soundEngine;
    CDOperationQueue::performOnMainThread([engine] {
        tessera::CCNotificationCenter::sharedNotificationCenter()->postNotification(
            "kCDN_AsynchLoadComplete");
        engine->release();
    });
}

}  // namespace TesseraAudio
