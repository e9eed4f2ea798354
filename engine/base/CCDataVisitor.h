#pragma once

#include <string>

namespace tessera {

class CCObject;
class CCBool;
class CCInteger;
class CCFloat;
class CCDouble;
class CCString;
class CCArray;
class CCDictionary;
class CCSet;

// Double dispatch over the engine's value objects: each value's acceptVisitor calls the visit for its type.
class CCDataVisitor {
public:
    virtual ~CCDataVisitor() = default;

    virtual void visitObject(const CCObject* p) = 0;
    virtual void visit(const CCBool* p) = 0;
    virtual void visit(const CCInteger* p) = 0;
    virtual void visit(const CCFloat* p) = 0;
    virtual void visit(const CCDouble* p) = 0;
    virtual void visit(const CCString* p) = 0;
    virtual void visit(const CCArray* p) = 0;
    virtual void visit(const CCDictionary* p) = 0;
    virtual void visit(const CCSet* p) = 0;
};

}  // namespace tessera
