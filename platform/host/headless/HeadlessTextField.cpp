/*
 * Keeps a text field's text, composition and focus in memory and edits them the way typed input
 * would. becomeFirstResponder and resignFirstResponder turn the event source's text input and the
 * keyboard on and off together. Without focus, typing, backspace and composition are ignored.
 * Changes to the committed text from typing and backspace go through append or deleteBackward,
 * which ask the delegate with a UTF-16 range first and report textChanged after.
 */
#include "platform/host/headless/HeadlessTextField.h"

#include "engine/base/CCLog.h"
#include "engine/base/ccUTF8.h"

namespace tessera::host {

// Counts the UTF-16 units of UTF-8 text; callers treat a negative count as text that is not UTF-8.
int utf16Length(const std::string& utf8) { return ccUTF8UTF16Count(utf8.data(), utf8.size()); }

HeadlessTextField::HeadlessTextField(KeyboardHost& keyboard, EventSource& events)
    : m_keyboard(keyboard), m_events(events) {}

HeadlessTextField::~HeadlessTextField() {
    // A field that goes while editing leaves no keyboard behind.
    if (m_firstResponder) {
        m_keyboard.hide();
        m_events.setTextInputActive(false);
    }
}

void HeadlessTextField::setFont(const std::string& name, float size) {
    m_fontName = name.empty() ? kSystemFontName : name;
    m_fontSize = size;
}

void HeadlessTextField::setTextColor(unsigned char r, unsigned char g, unsigned char b) {
    m_color[0] = r;
    m_color[1] = g;
    m_color[2] = b;
}

void HeadlessTextField::textColor(unsigned char rgb[3]) const {
    for (int i = 0; i < 3; ++i)
        rgb[i] = m_color[i];
}

bool HeadlessTextField::becomeFirstResponder() {
    // Already focused: succeeds without asking the delegate again.
    if (m_firstResponder)
        return true;
    if (m_delegate && !m_delegate->textFieldShouldBeginEditing())
        return false;
    m_firstResponder = true;
    m_events.setTextInputActive(true);
    m_keyboard.show();
    return true;
}

bool HeadlessTextField::resignFirstResponder() {
    if (!m_firstResponder)
        return true;
    // What the input method was composing is committed before editing ends.
    unmarkText();
    if (m_delegate && !m_delegate->textFieldShouldEndEditing())
        return false;
    m_firstResponder = false;
    m_events.setTextInputActive(false);
    m_keyboard.hide();
    return true;
}

void HeadlessTextField::append(const std::string& piece) {
    if (piece.empty())
        return;
    // The insertion point is the end of the text in UTF-16 units, e.g. 2 for "aé" although it is 3
    // bytes; invalid UTF-8 falls back to the byte count.
    int at = utf16Length(m_text);
    if (at < 0)
        at = static_cast<int>(m_text.size());
    if (m_delegate && !m_delegate->shouldChangeCharacters(at, 0, piece))
        return;
    m_text += piece;
    if (m_delegate)
        m_delegate->textChanged();
}

void HeadlessTextField::insertText(const std::string& text) {
    if (!m_firstResponder)
        return;
    if (utf16Length(text) < 0) {
        CCLog("text field: typed text of %zu bytes is not UTF-8; not inserted", text.size());
        return;
    }
    // Typed text replaces any composition without committing it.
    m_marked.clear();
    size_t start = 0;
    // Focus is re-checked each round because the delegate's return handling may end the editing.
    // "ab\ncd" appends "ab", presses return, then appends "cd"; a trailing line break leaves an
    // empty piece that append ignores.
    while (m_firstResponder && start <= text.size()) {
        size_t newline = text.find('\n', start);
        append(text.substr(start, newline == std::string::npos ? std::string::npos : newline - start));
        if (newline == std::string::npos)
            break;
        // The return key; the delegate may end the editing, and then the rest of the text goes nowhere.
        if (m_delegate)
            m_delegate->textFieldShouldReturn();
        start = newline + 1;
    }
}

void HeadlessTextField::deleteBackward() {
    if (!m_firstResponder)
        return;
    // A backspace first shortens the composition, and the delegate is not asked about that.
    if (!m_marked.empty()) {
        m_marked.resize(ccUTF8LastCharacterStart(m_marked.data(), m_marked.size()));
        return;
    }
    if (m_text.empty())
        return;
    const size_t cut = ccUTF8LastCharacterStart(m_text.data(), m_text.size());
    std::string last = m_text.substr(cut);
    int units = utf16Length(last);
    // The delegate sees the removed range in UTF-16 units: for "aé", total 2 and units 1 give the
    // range (1, 1); invalid UTF-8 falls back to one unit at the byte length.
    int total = utf16Length(m_text);
    if (units < 0 || total < 0) {
        units = 1;
        total = static_cast<int>(m_text.size());
    }
    if (m_delegate && !m_delegate->shouldChangeCharacters(total - units, units, ""))
        return;
    m_text.resize(cut);
    if (m_delegate)
        m_delegate->textChanged();
}

void HeadlessTextField::setMarkedText(const std::string& text) {
    if (!m_firstResponder)
        return;
    if (utf16Length(text) < 0) {
        CCLog("text field: composed text of %zu bytes is not UTF-8; dropped", text.size());
        return;
    }
    m_marked = text;
}

void HeadlessTextField::unmarkText() {
    if (m_marked.empty())
        return;
    std::string committed;
    committed.swap(m_marked);
    append(committed);
}

}  // namespace tessera::host
