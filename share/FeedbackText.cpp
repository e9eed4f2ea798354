/*
 * Converts report text between UTF-8 and GB 18030 and percent-encodes bytes for form bodies. Both
 * conversions share one iconv loop that writes through a 1024-byte buffer. A callback picks the
 * policy for malformed input: UTF-8 input gets a replacement and goes on, while GB 18030 input
 * fails as a whole.
 */
#include "share/FeedbackText.h"

#include <iconv.h>

#include <cerrno>

namespace tessera::share {

namespace {

// Converts through iconv; on a malformed input sequence `onBad` decides: append a replacement and skip a byte
// (true), or give up (false).
template <typename OnBad>
bool convert(const char* to, const char* from, const std::string& in, std::string& out, OnBad onBad) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.clear();
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[1024];
    bool ok = true;
    for (;;) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        // With no input left, which happens only for empty input, the call with null input only
        // resets the converter's state. When iconv succeeds with input, it has used up all of it,
        // so srcLeft is 0 and the loop ends.
        size_t done =
            srcLeft ? iconv(cd, &src, &srcLeft, &dst, &dstLeft) : iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (done != static_cast<size_t>(-1)) {
            if (srcLeft == 0)
                break;
            continue;
        }
        // The buffer filled up. Its bytes are already appended, so the loop goes round again with
        // an empty buffer.
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (a cut sequence at the end).
        if (!onBad(out)) {
            ok = false;
            break;
        }
        // Skips exactly one byte past the bad spot, so one malformed byte gives one replacement.
        // For example "a", 0xFF, "b" becomes "a", the replacement, then "b".
        ++src;
        --srcLeft;
        if (srcLeft == 0) {
            dst = buffer;
            dstLeft = sizeof buffer;
            iconv(cd, nullptr, nullptr, &dst, &dstLeft);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            break;
        }
    }
    iconv_close(cd);
    return ok;
}

}  // namespace

std::string tyUTF8ToGB18030(const std::string& utf8) {
    std::string out;
    // U+FFFD in GB 18030.
    convert("GB18030", "UTF-8", utf8, out, [](std::string& o) {
        o.append("\x84\x31\xA4\x37");
        return true;
    });
    return out;
}

bool tyGB18030ToUTF8(const std::string& bytes, std::string& utf8) {
    return convert("UTF-8", "GB18030", bytes, utf8, [](std::string&) { return false; });
}

std::string tyPercentEncode(const std::string& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (unsigned char c : bytes) {
        // These are the RFC 3986 unreserved characters. For example "a b&" becomes "a%20b%26", and
        // a GB 18030 byte 0xC4 becomes "%C4".
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        } else if (c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

}  // namespace tessera::share
