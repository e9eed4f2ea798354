#pragma once

namespace tessera {

// What the engine asks of the application object: the platform's CCApplication implements it and
// registers itself while it lives (its constructor and destructor call registerApplication).
class CCApplicationProtocol {
public:
    virtual ~CCApplicationProtocol() = default;

    // Makes the frame driver fire every `interval` seconds.
    virtual void setAnimationInterval(double interval) = 0;

    // The registered application, or null before one exists (tests without an application).
    static CCApplicationProtocol* sharedApplication();
    // Null unregisters.
    static void registerApplication(CCApplicationProtocol* application);
};

}  // namespace tessera
