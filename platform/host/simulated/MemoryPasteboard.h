#pragma once

#include <map>

#include "platform/host/interfaces/Pasteboard.h"

namespace tessera::host {

// The headless pasteboard: its content in memory, shared by everything in the process that holds it, and a
// count of the writes for tests.
class MemoryPasteboard : public Pasteboard {
public:
    bool dataForType(const std::string& type, std::vector<unsigned char>& out) const override;
    void setData(const std::string& type, const std::vector<unsigned char>& bytes) override;
    std::string text() const override;
    void setText(const std::string& text) override;
    void setPersistent(bool persistent) override { m_persistent = persistent; }
    bool isPersistent() const override { return m_persistent; }

    // Empties the pasteboard (no items, no text).
    void clear();
    bool hasText() const { return m_hasText; }
    // Data items and text writes since creation.
    int changeCount() const { return m_changes; }

private:
    std::map<std::string, std::vector<unsigned char>> m_items;
    std::string m_text;
    bool m_hasText = false;
    bool m_persistent = false;
    int m_changes = 0;
};

}  // namespace tessera::host
