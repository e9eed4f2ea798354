#pragma once

namespace tessera {

// The text of a label, reached without knowing its class (TrueType, atlas and bitmap-font labels).
class CCLabelProtocol {
public:
    virtual ~CCLabelProtocol() = default;

    // The text is copied.
    virtual void setString(const char* label) = 0;
    // Owned by the label; valid until its next setString.
    virtual const char* getString() = 0;
};

}  // namespace tessera
