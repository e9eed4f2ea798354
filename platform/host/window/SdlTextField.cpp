/*
 * Draws the text field over the GL frame with an engine label, and keeps SDL's text-input
 * rectangle on the field so the candidate window sits beside it. Editing state (text, composition,
 * placeholder, secure flag, frame) comes from the headless base. setFrame and becomeFirstResponder
 * only add the SDL call. draw sets its own viewport and projection, renders, then restores both.
 */
#include "platform/host/window/SdlTextField.h"

#include <GLES2/gl2.h>

#include "engine/CCDirector.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/base/kmMat4.h"
#include "engine/render/CCDrawingPrimitives.h"
#include "engine/render/CCLabelTTF.h"
#include "platform/host/window/SdlLibrary.h"

namespace tessera::host {

SdlTextField::SdlTextField(KeyboardHost& keyboard, EventSource& events)
    : HeadlessTextField(keyboard, events) {}

SdlTextField::~SdlTextField() = default;

void SdlTextField::setFrame(const HostRect& frame) {
    HeadlessTextField::setFrame(frame);
    // Only the first responder sends SDL its rectangle, and the call is skipped when SDL2 did not
    // load.
    const SdlFunctions* f = m_firstResponder ? sdl() : nullptr;
    if (f) {
        // The frame follows an edit box a script placed and sized: any float, kept in an int's range.
        SDL_Rect r{ccSaturatingCast<int>(frame.x), ccSaturatingCast<int>(frame.y),
                   ccSaturatingCast<int>(frame.w), ccSaturatingCast<int>(frame.h)};
        f->SetTextInputRect(&r);
    }
}

bool SdlTextField::becomeFirstResponder() {
    if (!HeadlessTextField::becomeFirstResponder())
        return false;
    // Sends the current frame now, because setFrame only reaches SDL once the field is first
    // responder.
    setFrame(m_frame);
    return true;
}

void SdlTextField::draw(float surfaceScale) {
    if (m_hidden || !m_inView || surfaceScale <= 0)
        return;
    std::string shown;
    bool placeholder = false;
    if (!m_text.empty() || !m_marked.empty()) {
        // Secure text shows one copy of the mask glyph per UTF-16 unit of the committed text, and
        // none for a non-positive length; the composition is still shown as typed.
        if (m_secure)
            for (size_t i = 0, n = static_cast<size_t>(utf16Length(m_text) > 0 ? utf16Length(m_text) : 0);
                 i < n; ++i)
                shown += "\xE2\x97\x8F";
        else
            shown = m_text;
        shown += m_marked;
    } else {
        shown = m_placeholder;
        placeholder = true;
    }
    // The engine's points: the label renders at the director's content scale.
    float csf = CCDirector::sharedDirector()->getContentScaleFactor();
    if (!(csf > 0))
        csf = 1;
    // k turns view points into label points: a surface scale of 2 with a content scale of 2 gives
    // k = 1, so a 14-point font renders at 14.
    float k = surfaceScale / csf;
    if (!m_label) {
        m_label = CCLabelTTF::create("", m_fontName.c_str(), m_fontSize * k);
        if (!m_label)
            return;
        m_label->setAnchorPoint(CCPoint(0, 0.5f));
    }
    if (m_label->getFontName() != m_fontName)
        m_label->setFontName(m_fontName.c_str());
    // Font name and size are set only when they differ from what the label already holds.
    if (m_label->getFontSize() != m_fontSize * k)
        m_label->setFontSize(m_fontSize * k);
    m_label->setString(shown.c_str());
    m_label->setColor(placeholder ? ccc3(178, 178, 178) : ccc3(m_color[0], m_color[1], m_color[2]));

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    int width = 0, height = 0;
    const SdlFunctions* f = sdl();
    if (SDL_Window* window = f ? f->GL_GetCurrentWindow() : nullptr)
        f->GL_GetDrawableSize(window, &width, &height);
    // With no window or drawable size nothing is drawn; the viewport and matrices are not yet
    // changed, so nothing needs restoring.
    if (width <= 0 || height <= 0)
        return;
    // The viewport covers the whole drawable and the projection spans it in label points (pixels /
    // csf); both matrix stacks are pushed so the scene's matrices come back afterwards.
    glViewport(0, 0, width, height);
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, width / csf, 0, height / csf, -1024, 1024);
    kmGLLoadMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLLoadIdentity();

    // Frames are in view points from the top left; the projection counts pixels from the bottom left.
    float left = (m_frame.x + m_inset) * k;
    // Flips y: with a 600-pixel drawable, csf 1, k 1 and a frame at y 100 with height 40, the
    // label's middle is at 600 - 120 = 480.
    float middle = height / csf - (m_frame.y + m_frame.h / 2) * k;
    m_label->setPosition(CCPoint(left, middle));
    m_label->visit();
    if (!m_marked.empty()) {
        // The composition is underlined, from where the committed text ends.
        float textWidth = m_label->getContentSize().width;
        CCLabelTTF* committed =
            CCLabelTTF::create(m_secure ? "" : m_text.c_str(), m_fontName.c_str(), m_fontSize * k);
        // from is the committed text's width, or 0 when there is none or when secure mode made the
        // label from empty text; the line runs from there to the end of the whole shown string.
        float from = committed && !m_text.empty() ? committed->getContentSize().width : 0;
        // The underline sits at the label's bottom edge, because the anchor places its vertical
        // middle at `middle`.
        float y = middle - m_label->getContentSize().height / 2;
        ccDrawColor4B(m_color[0], m_color[1], m_color[2], 255);
        ccDrawLine(CCPoint(left + from, y), CCPoint(left + textWidth, y));
    }

    // Pops both stacks and restores the caller's viewport.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace tessera::host
