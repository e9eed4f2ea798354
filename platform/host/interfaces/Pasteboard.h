#pragma once

#include <string>
#include <vector>

namespace tessera::host {

// The device's general pasteboard, shared by every app: typed data items and one text item. Setting a data
// item or the text replaces the whole content, the other items included, as an app's write does on the
// device. Main thread only.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // False when there is no item of that type.
    virtual bool dataForType(const std::string& type, std::vector<unsigned char>& out) const = 0;
    virtual void setData(const std::string& type, const std::vector<unsigned char>& bytes) = 0;
    // The text item, or "" when there is none.
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    // Kept across the writer app's end.
    virtual void setPersistent(bool persistent) = 0;
    virtual bool isPersistent() const = 0;
};

}  // namespace tessera::host
