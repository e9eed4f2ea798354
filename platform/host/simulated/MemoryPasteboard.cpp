/*
 * Holds one item at a time: each write clears all data items and the text, then stores the new one
 * and counts a change.
 */
#include "platform/host/simulated/MemoryPasteboard.h"

namespace tessera::host {

bool MemoryPasteboard::dataForType(const std::string& type, std::vector<unsigned char>& out) const {
    auto found = m_items.find(type);
    if (found == m_items.end())
        return false;
    // The bytes are copied into out; out is left untouched when the type is absent.
    out = found->second;
    return true;
}

void MemoryPasteboard::setData(const std::string& type, const std::vector<unsigned char>& bytes) {
    clear();
    m_items[type] = bytes;
    ++m_changes;
}

std::string MemoryPasteboard::text() const { return m_hasText ? m_text : std::string(); }

void MemoryPasteboard::setText(const std::string& text) {
    clear();
    m_text = text;
    m_hasText = true;
    ++m_changes;
}

// Clearing on its own does not count as a change.
void MemoryPasteboard::clear() {
    m_items.clear();
    m_text.clear();
    m_hasText = false;
}

}  // namespace tessera::host
