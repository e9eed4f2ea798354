#pragma once

namespace tessera {

class EAGLView;

// The view controller that presents the game's view: portrait only.
class RootViewController {
public:
    // Portrait (1) and portrait upside down (2); not the landscape orientations.
    bool shouldAutorotateToInterfaceOrientation(int orientation) const {
        return orientation == 1 || orientation == 2;
    }
    // The mask bit of portrait (1 << 1).
    int supportedInterfaceOrientations() const { return 2; }
    bool shouldAutorotate() const { return true; }

    EAGLView* view() const { return m_view; }
    void setView(EAGLView* view) { m_view = view; }
    bool wantsFullScreenLayout() const { return m_wantsFullScreenLayout; }
    void setWantsFullScreenLayout(bool on) { m_wantsFullScreenLayout = on; }

private:
    EAGLView* m_view = nullptr;  // owned by the application delegate
    bool m_wantsFullScreenLayout = false;
};

}  // namespace tessera
