#include "audio/CDAsynchBufferLoader.h"

#include "audio/CDOperationQueue.h"
#include "audio/CDSoundEngine.h"
#include "audio/OpenALLibrary.h"
#include "engine/CCNotificationCenter.h"

namespace TesseraAudio {

CDAsynchBufferLoader::CDAsynchBufferLoader(std::vector<CDBufferLoadRequest> requests, CDSoundEngine* engine)
    : m_loadRequests(std::move(requests)), m_soundEngine(engine) {}

// Empty by then: main() hands the engine back to the main thread, where reference counts are kept.
CDAsynchBufferLoader::~CDAsynchBufferLoader() = default;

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
    // Moved, not copied: the reference is let go where the hand-back is destroyed, on the main thread.
    CDOperationQueue::performOnMainThread([engine = std::move(m_soundEngine)] {
        tessera::CCNotificationCenter::sharedNotificationCenter()->postNotification(
            "kCDN_AsynchLoadComplete");
    });
}

}  // namespace TesseraAudio
