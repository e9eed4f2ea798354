#pragma once

#include <string>

#include "engine/ui/CCControl.h"

namespace tessera {
class CCString;
class CCSpriteFrame;
}  // namespace tessera

namespace tessera::extension {

class CCScale9Sprite;

// A button's mode: in Select mode a released button keeps its highlight until setHighlighted(false).
enum {
    CCControlButtonModeNormal = 1,
    CCControlButtonModeSelect = 2,
};
// The default margins around the title when the background follows it.
constexpr int CCControlButtonMarginLR = 0;
constexpr int CCControlButtonMarginTB = 0;
// Tag of the press zoom action.
constexpr int kZoomActionTag = static_cast<int>(0xCCCB0001u);

// A push button: a title label over a nine-slice background, with per-state titles, title colours, labels and
// backgrounds (the state's own entry, else the Normal one). Every state change lays it out again and sizes it
// around the label and background. A press zooms it to 0.9 with an elastic ease, a release back to 1.0.
// With a script type set, a touch is claimed only when the layer's script touch handler accepts "began".
// Main thread only.
class CCControlButton : public CCControl {
public:
    CCControlButton();
    ~CCControlButton() override;

    // Null when init fails.
    static CCControlButton* create();
    // These return the button whatever its init answered (uninitialised buttons lay out nothing).
    static CCControlButton* create(CCNode* label, CCScale9Sprite* backgroundSprite);
    static CCControlButton* create(std::string title, const char* fontName, float fontSize);
    static CCControlButton* create(CCScale9Sprite* sprite);

    // An empty 12-point "Helvetica" title over an empty background.
    bool init() override;
    // The label must be a CCLabelProtocol and a CCRGBAProtocol; both must be given (false and a log line
    // otherwise).
    virtual bool initWithLabelAndBackgroundSprite(CCNode* label, CCScale9Sprite* backgroundSprite);
    virtual bool initWithTitleAndFontNameAndFontSize(std::string title, const char* fontName, float fontSize);
    // An empty 30-point "Arial" title.
    virtual bool initWithBackgroundSprite(CCScale9Sprite* sprite);

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

    // The layer's real values; the setters also reach every state's background.
    unsigned char getOpacity() override;
    void setOpacity(unsigned char opacity) override;
    const ccColor3B& getColor() override;
    void setColor(const ccColor3B& color) override;

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    // State Highlighted or Normal, then a new press zoom (whatever the zoom flag says); a button that is not
    // running takes the zoom's end scale at once.
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;
    // The shown label and background and every state's label and background.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;

    virtual CCString* getCurrentTitle() { return m_currentTitle; }
    virtual const ccColor3B& getCurrentTitleColor() const { return m_currentTitleColor; }
    // The shown label and background; the setters only swap the held node. Here and in the state setters
    // below, the button itself or a node that draws or keeps it is refused with a log line.
    virtual CCNode* getTitleLabel() { return m_titleLabel; }
    virtual void setTitleLabel(CCNode* label);
    virtual CCScale9Sprite* getBackgroundSprite() { return m_backgroundSprite; }
    virtual void setBackgroundSprite(CCScale9Sprite* sprite);
    virtual CCSize getPreferredSize() { return m_preferredSize; }
    // A zero size makes the background follow the title; any other size is given to every background.
    virtual void setPreferredSize(const CCSize& size);
    virtual bool getZoomOnTouchDown() { return m_zoomOnTouchDown; }
    virtual void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    virtual CCPoint getLabelAnchorPoint() { return m_labelAnchorPoint; }
    virtual void setLabelAnchorPoint(const CCPoint& point);
    virtual int getButtonMode() { return m_buttonMode; }
    virtual void setButtonMode(int mode) { m_buttonMode = mode; }
    virtual CCDictionary* getTitleDispatchTable() { return m_titleDispatchTable; }
    virtual void setTitleDispatchTable(CCDictionary* table);
    virtual CCDictionary* getTitleColorDispatchTable() { return m_titleColorDispatchTable; }
    virtual void setTitleColorDispatchTable(CCDictionary* table);
    virtual CCDictionary* getTitleLabelDispatchTable() { return m_titleLabelDispatchTable; }
    virtual void setTitleLabelDispatchTable(CCDictionary* table);
    virtual CCDictionary* getBackgroundSpriteDispatchTable() { return m_backgroundSpriteDispatchTable; }
    virtual void setBackgroundSpriteDispatchTable(CCDictionary* table);
    virtual int getVerticalMargin() const { return m_marginV; }
    // The horizontal margin.
    virtual int getHorizontalOrigin() const { return m_marginH; }
    virtual void setMargins(int marginH, int marginV);

    bool doesAdjustBackgroundImage() { return m_doesAdjustBackgroundImage; }
    void setAdjustBackgroundImage(bool adjust);
    bool isPushed() const { return m_isPushed; }

    // The state's title, else the Normal one, else null.
    virtual CCString* getTitleForState(CCControlState state);
    // Null removes the state's title.
    virtual void setTitleForState(CCString* title, CCControlState state);
    // White when neither the state nor Normal has a colour.
    virtual const ccColor3B getTitleColorForState(CCControlState state);
    virtual void setTitleColorForState(ccColor3B color, CCControlState state);
    virtual CCNode* getTitleLabelForState(CCControlState state);
    // The label becomes a hidden child at z 1; the state's previous label leaves the button.
    virtual void setTitleLabelForState(CCNode* label, CCControlState state);
    virtual void setTitleTTFForState(const char* fontName, CCControlState state);
    // "" when the state's label is not a TTF label.
    virtual const char* getTitleTTFForState(CCControlState state);
    virtual void setTitleTTFSizeForState(float size, CCControlState state);
    virtual float getTitleTTFSizeForState(CCControlState state);
    virtual void setTitleBMFontForState(const char* fntFile, CCControlState state);
    virtual const char* getTitleBMFontForState(CCControlState state);
    virtual CCScale9Sprite* getBackgroundSpriteForState(CCControlState state);
    virtual void setBackgroundSpriteForState(CCScale9Sprite* sprite, CCControlState state);
    virtual void setBackgroundSpriteFrameForState(CCSpriteFrame* spriteFrame, CCControlState state);

protected:
    CCRefPtr<CCString> m_currentTitle;
    ccColor3B m_currentTitleColor{255, 255, 255};
    bool m_doesAdjustBackgroundImage = false;
    CCRefPtr<CCNode> m_titleLabel;
    CCRefPtr<CCScale9Sprite> m_backgroundSprite;
    CCSize m_preferredSize;
    bool m_zoomOnTouchDown = false;
    CCPoint m_labelAnchorPoint;
    int m_buttonMode = CCControlButtonModeNormal;
    bool m_isPushed = false;
    bool m_parentInited = false;
    CCRefPtr<CCDictionary> m_titleDispatchTable;
    CCRefPtr<CCDictionary> m_titleColorDispatchTable;
    CCRefPtr<CCDictionary> m_titleLabelDispatchTable;
    CCRefPtr<CCDictionary> m_backgroundSpriteDispatchTable;
    int m_marginV = CCControlButtonMarginTB;
    int m_marginH = CCControlButtonMarginLR;
};

}  // namespace tessera::extension
