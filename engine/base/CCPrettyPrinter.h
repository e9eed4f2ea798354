#pragma once

#include <string>

#include "engine/base/CCDataVisitor.h"

namespace tessera {

// Renders a value or a container, nested to any depth, as tab-indented text.
class CCPrettyPrinter : public CCDataVisitor {
public:
    explicit CCPrettyPrinter(int indentLevel = 0);

    void visitObject(const CCObject* p) override;
    void visit(const CCBool* p) override;
    void visit(const CCInteger* p) override;
    void visit(const CCFloat* p) override;
    void visit(const CCDouble* p) override;
    void visit(const CCString* p) override;
    void visit(const CCArray* p) override;
    void visit(const CCDictionary* p) override;
    void visit(const CCSet* p) override;

    virtual void clear();
    virtual std::string getResult();

    // Tabs per level; none for 0 or less.
    void setIndentLevel(int indentLevel);

    int indentLevel;
    std::string indentStr;
    std::string result;
};

}  // namespace tessera
