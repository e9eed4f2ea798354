/*
 * Lays a web page with a toolbar over the shared GL view and draws it with the engine's own nodes.
 * setLayerWebView builds the frames, the host web view and the toolbar items, then adds the nested
 * Container to the GL view. The GL view calls that container for drawing and touches, and the
 * container forwards them to the page's private draw, touchBegan and touchEnded. A press released
 * on the done button closes the page through backClicked, which takes the container off the GL
 * view and removes the owning layer. The web view's delegate callbacks enable touches once a load
 * finishes and show an alert when one fails.
 */
#include "platform/services/CCWebViewIos.h"

#include <GLES2/gl2.h>

#include <cmath>

#include "engine/CCDirector.h"
#include "engine/CCLayerColor.h"
#include "engine/base/CCLog.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/base/kmMat4.h"
#include "engine/render/CCLabelTTF.h"
#include "platform/host/interfaces/HostPlatform.h"
#include "platform/services/WebViewLayer.h"

namespace tessera {

namespace {
// Sizes and the done text's left inset are in view points; draw multiplies each by k, the
// surface-to-content scale.
constexpr float kDoneFontSize = 16.0f;
constexpr float kTitleFontSize = 17.0f;
constexpr float kDoneInset = 12.0f;
}  // namespace

// The container on the GL view: it forwards what the GL view hands a subview to its page.
class CCWebViewIos::Container : public EAGLSubview {
public:
    // The page owns this container through mView, so the back pointer never outlives the page it
    // points to.
    explicit Container(CCWebViewIos* page) : m_page(page) {}
    const char* className() const override { return "UIView"; }
    bool isFirstResponder() const override { return false; }
    void resignFirstResponder() override {}
    void drawOverFrame(float surfaceScale) override { m_page->draw(surfaceScale); }
    // Every point in the view frame is claimed, even on the blank page before loading, so no touch
    // on the container reaches the game below.
    bool takesTouchAt(float x, float y) const override {
        return m_page->mViewFrame.containsPoint(CCPoint(x, y));
    }
    void touchBegan(const host::HostTouch& t) override { m_page->touchBegan(t.x, t.y); }
    void touchEnded(const host::HostTouch& t) override { m_page->touchEnded(t.x, t.y); }
    // Dropping the pressed state means a cancelled press can never close the page.
    void touchCancelled(const host::HostTouch&) override { m_page->mPressingDone = false; }

private:
    CCWebViewIos* m_page;
};

CCWebViewIos::CCWebViewIos() = default;

CCWebViewIos::~CCWebViewIos() { takeOffScreen(); }

// For a 320 x 480 layer: view 0,0,320,480; toolbar 0,0,320,40; web view 0,40,320,440. A null layer
// gives zero-size frames.
void CCWebViewIos::setLayerWebView(WebViewLayer* layer, const char* url, const char* title) {
    mLayerWebView = layer;
    const CCSize size = layer ? layer->getContentSize() : CCSize();
    const float W = size.width, H = size.height;

    mViewFrame = CCRect(0, 0, W, H);
    mView = std::make_unique<Container>(this);

    // The fraction of the height is dropped: H 480.5 gives a web view 440 points tall.
    mWebViewFrame = CCRect(0, kToolbarHeight, W, std::trunc(H - kToolbarHeight));
    mWebView = host::HostPlatform::current().webViews().makeWebView();
    mWebView->setDelegate(this);
    mWebView->loadRequest(url ? url : "");
    mWebView->setUserInteractionEnabled(false);

    mToolbarFrame = CCRect(0, 0, W, kToolbarHeight);
    mBarStyle = BarStyle::Black;

    // Items are copies, ordered done, space, title, space, so the title sits centred between the
    // two flexible spaces.
    mBackButton = {kDoneTitle, BarButtonItem::Done, true};
    mTitle = {title ? title : "", BarButtonItem::Plain, false};
    flexibleSpace = {"", BarButtonItem::FlexibleSpace, false};
    mToolbarItems = {mBackButton, flexibleSpace, mTitle, flexibleSpace};

    // Without a GL view the container is never added and onScreen stays false.
    mSuperview = EAGLView::sharedEGLView();
    if (mSuperview)
        mSuperview->addSubview(mView.get());
    else
        CCLog("CCWebViewIos: no GL view to lay the page over");
}

WebViewLayer* CCWebViewIos::layerWebView() const { return mLayerWebView; }

// A GL view that has since been replaced makes this false, even though mSuperview is still set.
bool CCWebViewIos::onScreen() const { return mSuperview && mView && EAGLView::sharedEGLView() == mSuperview; }

// The delegate is cleared before stopping, so no callback caused by stopLoading reaches a page
// that is being torn down.
void CCWebViewIos::takeOffScreen() {
    if (mWebView) {
        mWebView->setDelegate(nullptr);
        mWebView->stopLoading();
    }
    // The GL view may have gone before the page (the program's end); only the live shared view holds it.
    if (mSuperview && EAGLView::sharedEGLView() == mSuperview)
        mSuperview->removeSubview(mView.get());
    // Nulled so the destructor, running after backClicked, does not remove the container a second
    // time.
    mSuperview = nullptr;
}

void CCWebViewIos::webViewDidFinishLoad() {
    if (mWebView)
        mWebView->setUserInteractionEnabled(true);
}

void CCWebViewIos::webViewDidFailLoad(const host::WebLoadError& error) {
    // A cancelled load, such as one ended by stopLoading, is not reported to the user.
    if (error.code == host::WebLoadError::kCancelled)
        return;
    CCLog("CCWebViewIos: %s did not load (%d: %s)", mWebView ? mWebView->url().c_str() : "", error.code,
          error.description.c_str());
    host::AlertHost::Alert alert;
    alert.hasTitle = true;
    alert.title = "Network Error";
    alert.hasMessage = true;
    alert.message = "Unable to load the page. Please keep network connection.";
    alert.button = "OK";
    host::HostPlatform::current().alerts().show(alert);
}

void CCWebViewIos::backClicked() {
    takeOffScreen();
    // The pointer is copied first because removing the layer may destroy this page, and
    // mLayerWebView with it.
    WebViewLayer* layer = mLayerWebView;
    // Destroys the layer, and this page with it, when the parent held the last reference.
    if (layer)
        layer->removeFromParentAndCleanup(true);
}

// With the bar at x 0: (30,20) is in the button, (70,20) is in the bar but not the button, and
// (30,50) is below the bar.
bool CCWebViewIos::inDoneButton(float x, float y) const {
    return mToolbarFrame.containsPoint(CCPoint(x, y)) && x < mToolbarFrame.origin.x + kDoneButtonWidth;
}

// The web view gets the touch in its own coordinates, and only once loaded: (100,140) becomes
// (100,100).
void CCWebViewIos::touchBegan(float x, float y) {
    mPressingDone = inDoneButton(x, y);
    if (!mPressingDone && mWebView && mWebViewFrame.containsPoint(CCPoint(x, y)) &&
        mWebView->userInteractionEnabled())
        mWebView->touch(x - mWebViewFrame.origin.x, y - mWebViewFrame.origin.y);
}

void CCWebViewIos::touchEnded(float x, float y) {
    // The page closes only when the touch both began and ended on the button, so sliding off
    // cancels the press. The flag is cleared before backClicked may destroy this page.
    bool clicked = mPressingDone && inDoneButton(x, y);
    mPressingDone = false;
    if (clicked)
        backClicked();  // this object may be gone now
}

void CCWebViewIos::draw(float surfaceScale) {
    EAGLView* view = EAGLView::sharedEGLView();
    // The !(x > 0) form also rejects NaN.
    if (!view || !(surfaceScale > 0))
        return;
    const CCSize surface = view->surfaceSize();
    if (!(surface.width > 0) || !(surface.height > 0))
        return;
    // The labels render at the director's content scale: the projection counts in its units.
    float csf = CCDirector::sharedDirector()->getContentScaleFactor();
    if (!(csf > 0))
        csf = 1;
    // k converts view points to content units: a surface scale of 2 with a content scale of 1
    // gives k = 2; 2 with 2 gives k = 1.
    const float k = surfaceScale / csf;
    // The nodes are made once, so the label font sizes keep the k of the first draw.
    if (!mBarNode) {
        mBarNode = CCLayerColor::create(ccc4(0, 0, 0, 255));
        mPageNode = CCLayerColor::create(ccc4(255, 255, 255, 255));
        mDoneLabel = CCLabelTTF::create(kDoneTitle, "", kDoneFontSize * k);
        mTitleLabel = CCLabelTTF::create(mTitle.title.c_str(), "", kTitleFontSize * k);
        if (mDoneLabel) {
            mDoneLabel->setAnchorPoint(CCPoint(0, 0.5f));
            mDoneLabel->setColor(ccc3(255, 255, 255));
        }
        if (mTitleLabel)
            mTitleLabel->setColor(ccc3(255, 255, 255));
    }

    // The engine's viewport is saved here and restored at the end, so its next frame is
    // unaffected.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, static_cast<GLsizei>(surface.width), static_cast<GLsizei>(surface.height));
    // The surface height in content units: 960 pixels at a content scale of 2 gives 480.
    const float top = surface.height / csf;
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, surface.width / csf, 0, top, -1024, 1024);
    kmGLLoadMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLLoadIdentity();

    // Frames count points from the top left; the projection counts from the bottom left.
    auto place = [&](CCLayerColor* node, const CCRect& r) {
        if (!node)
            return;
        node->changeWidthAndHeight(r.size.width * k, r.size.height * k);
        // With k = 1 and top = 480, the toolbar (y 0, height 40) lands at y 440 and the web view
        // (y 40, height 440) at y 0.
        node->setPosition(CCPoint(r.origin.x * k, top - (r.origin.y + r.size.height) * k));
        node->visit();
    };
    place(mPageNode, mWebViewFrame);
    place(mBarNode, mToolbarFrame);
    // With top = 480 and a 40-point bar, the texts are centred at y 460.
    const float barMiddle = top - (mToolbarFrame.origin.y + mToolbarFrame.size.height / 2) * k;
    if (mDoneLabel) {
        mDoneLabel->setPosition(CCPoint((mToolbarFrame.origin.x + kDoneInset) * k, barMiddle));
        mDoneLabel->visit();
    }
    if (mTitleLabel) {
        mTitleLabel->setPosition(
            CCPoint((mToolbarFrame.origin.x + mToolbarFrame.size.width / 2) * k, barMiddle));
        mTitleLabel->visit();
    }

    // Both matrix stacks pushed above are popped here before the viewport is restored.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace tessera
