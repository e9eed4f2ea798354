/*
 * Parses the brace texts of property lists into points, sizes and rects. splitBracedPair cuts the
 * text between the first "{" and the first "}" into exactly two non-empty parts, and number turns
 * each part into a float. CCRectFromText finds the rect's outer braces, splits their content at
 * the comma after the inner point, and runs splitBracedPair on each half. Any failure returns the
 * zero value of the type.
 */
#include "engine/render/ccPlistGeometry.h"

#include <string>
#include <vector>

#include "engine/base/CCString.h"

namespace tessera {

namespace {

// The two non-empty comma-separated parts between the first "{" and the first "}".
bool splitBracedPair(const std::string& text, std::string* first, std::string* second) {
    if (text.empty())
        return false;
    size_t left = text.find('{');
    size_t right = text.find('}');
    if (left == std::string::npos || right == std::string::npos || left > right)
        return false;
    std::string inner = text.substr(left + 1, right - left - 1);
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos)
        return false;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = inner.find(',', start);
        parts.push_back(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // Example: "{3,4}" gives "3" and "4"; "{3,4,5}" has three parts and "{,4}" has an empty one,
    // so both are refused.
    if (parts.size() != 2 || parts[0].empty() || parts[1].empty())
        return false;
    *first = parts[0];
    *second = parts[1];
    return true;
}

// atof's reading, with '.' as the decimal point whatever the process locale.
float number(const std::string& text) { return CCString(text).floatValue(); }

}  // namespace

CCPoint CCPointFromText(const char* text) {
    std::string a, b;
    // The null test must come first, because a std::string cannot be built from a null pointer.
    if (!text || !splitBracedPair(text, &a, &b))
        return CCPointZero;
    return CCPoint(number(a), number(b));
}

CCSize CCSizeFromText(const char* text) {
    std::string a, b;
    if (!text || !splitBracedPair(text, &a, &b))
        return CCSizeZero;
    return CCSize(number(a), number(b));
}

CCRect CCRectFromText(const char* text) {
    if (!text)
        return CCRectZero;
    const std::string s(text);
    size_t left = s.find('{');
    size_t right = s.find('}');
    // Moves right on to the third "}", the rect's closing brace. Example "{{1,2},{3,4}}": content
    // is "{1,2},{3,4}", the point ends at 4 and the comma is at 5, so the halves "{1,2}" and
    // "{3,4}" give the rect (1, 2, 3, 4).
    for (int i = 0; i < 2 && right != std::string::npos; ++i)
        right = s.find('}', right + 1);
    if (left == std::string::npos || right == std::string::npos || left > right)
        return CCRectZero;
    const std::string content = s.substr(left + 1, right - left - 1);
    size_t pointEnd = content.find('}');
    if (pointEnd == std::string::npos)
        return CCRectZero;
    size_t comma = content.find(',', pointEnd);
    if (comma == std::string::npos)
        return CCRectZero;
    std::string px, py, sw, sh;
    if (!splitBracedPair(content.substr(0, comma), &px, &py) ||
        !splitBracedPair(content.substr(comma + 1), &sw, &sh))
        return CCRectZero;
    return CCRect(number(px), number(py), number(sw), number(sh));
}

}  // namespace tessera
