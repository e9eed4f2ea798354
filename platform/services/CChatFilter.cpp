#include "platform/services/CChatFilter.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <mutex>

#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccUTF8.h"

namespace tessera {

struct CChatFilter::Expression {
    std::string pattern;  // UTF-8, for the log
    std::unique_ptr<icu::RegexPattern> compiled;
    std::unique_ptr<icu::RegexMatcher> matcher;
};

namespace {

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isTrimmed(UChar c) { return c == u' ' || c == u'\r' || c == u'\n'; }

icu::UnicodeString trimmed(const icu::UnicodeString& line) {
    int32_t begin = 0;
    int32_t end = line.length();
    while (begin < end && isTrimmed(line.charAt(begin)))
        ++begin;
    while (end > begin && isTrimmed(line.charAt(end - 1)))
        --end;
    return icu::UnicodeString(line, begin, end - begin);
}

void logGiveUp(const std::string& pattern, UErrorCode status) {
    CCLog("chat filter: \"%s\" gave up (%s); taken as no match", pattern.c_str(), u_errorName(status));
}

// Runs the matcher over the whole text, each match searched afresh so the time limit holds per match.
// Replaces each match with one "*" into *out when out is not null. False when a match gave up.
bool eachMatch(icu::RegexMatcher& m, const icu::UnicodeString& text, int* count, icu::UnicodeString* out,
               UErrorCode* failure) {
    *count = 0;
    const int32_t n = text.length();
    int32_t pos = 0;
    int32_t copied = 0;
    UErrorCode status = U_ZERO_ERROR;
    m.reset(text);
    while (pos <= n) {
        status = U_ZERO_ERROR;
        if (!m.find(pos, status)) {
            if (U_FAILURE(status)) {
                *failure = status;
                return false;
            }
            break;
        }
        const int32_t start = m.start(status);
        const int32_t end = m.end(status);
        if (U_FAILURE(status)) {
            *failure = status;
            return false;
        }
        ++*count;
        if (out) {
            out->append(text, copied, start - copied);
            out->append(u'*');
            copied = end;
        }
        if (end > start) {
            pos = end;
        } else {
            // An empty match: the next search starts after the character that follows it.
            if (end >= n)
                break;
            pos = end + U16_LENGTH(text.char32At(end));
        }
    }
    if (out)
        out->append(text, copied, n - copied);
    return true;
}

}  // namespace

CChatFilter* CChatFilter::getInstance() {
    static std::mutex lock;
    static CChatFilter* instance = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (!instance)
        instance = new CChatFilter();
    return instance;
}

CChatFilter::CChatFilter() {
    loadRE("forbid_re.txt", kForbid);
    loadRE("ban_re.txt", kForbid);
    loadRE("low_lv_re.txt", kForbid);
    loadRE("miles_re.txt", kForbid);
    loadRE("replace_re.txt", kReplace);
}

CChatFilter::~CChatFilter() = default;

void CChatFilter::loadRE(const char* fileName, List which) {
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(fileName, "rb", &size);
    if (!data)
        return;
    const char* bytes = reinterpret_cast<const char*>(data);
    if (!ccIsWellFormedUTF8(bytes, size)) {
        CCLog("chat filter: %s is not UTF-8; none of its patterns are used", fileName);
        delete[] data;
        return;
    }
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(bytes, static_cast<int32_t>(size)));
    delete[] data;

    std::vector<std::unique_ptr<Expression>>& list = which == kForbid ? m_forbidRE : m_replaceRE;
    int32_t start = 0;
    const int32_t n = text.length();
    while (start <= n) {
        int32_t lineFeed = text.indexOf(u'\n', start);
        const int32_t end = lineFeed < 0 ? n : lineFeed;
        icu::UnicodeString line(text, start, end - start);
        start = end + 1;
        if (line.length() < 6)
            continue;
        icu::UnicodeString pattern = trimmed(line);
        const std::string patternText = toUtf8(pattern);
        UParseError where{};
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexPattern> compiled;
        if (pattern.isEmpty()) {
            // An empty pattern matches every text: one line of blanks would block or mask all chat.
            CCLog("re error:an empty pattern is not used");
        } else {
            compiled.reset(icu::RegexPattern::compile(pattern, 0, where, status));
            if (U_FAILURE(status)) {
                CCLog("re error:%s at line %d, offset %d of \"%s\"", u_errorName(status), where.line, where.offset,
                      patternText.c_str());
                compiled.reset();
            }
        }
        if (compiled) {
            auto e = std::make_unique<Expression>();
            e->pattern = patternText;
            e->matcher.reset(compiled->matcher(status));
            if (e->matcher)
                e->matcher->setTimeLimit(kMatchTimeLimit, status);
            if (U_SUCCESS(status) && e->matcher) {
                e->compiled = std::move(compiled);
                list.push_back(std::move(e));
            } else {
                CCLog("re error:%s for \"%s\"", u_errorName(status), patternText.c_str());
            }
        }
        CCLog("add len:%d Re:%s", line.length(), toUtf8(line).c_str());
    }
}

std::string CChatFilter::filter(const std::string& text) {
    if (!ccIsWellFormedUTF8(text.data(), text.size())) {
        CCLog("chat filter: the text is not UTF-8; refused");
        return std::string();
    }
    const icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));

    for (const std::unique_ptr<Expression>& e : m_forbidRE) {
        UErrorCode status = U_ZERO_ERROR;
        e->matcher->reset(input);
        const bool found = e->matcher->find(0, status);
        if (U_FAILURE(status)) {
            logGiveUp(e->pattern, status);
            continue;
        }
        if (found)
            return std::string();
    }

    icu::UnicodeString result = input;
    bool masked = false;
    for (const std::unique_ptr<Expression>& e : m_replaceRE) {
        int replaced = 0;
        UErrorCode failure = U_ZERO_ERROR;
        icu::UnicodeString next;
        if (!eachMatch(*e->matcher, result, &replaced, &next, &failure)) {
            logGiveUp(e->pattern, failure);
            CCLog("replace %s re:%d", e->pattern.c_str(), 0);
            continue;
        }
        // The log counts matches in the text as it came in; until a mask has changed it, that is the text
        // just searched.
        int counted = replaced;
        if (masked && !eachMatch(*e->matcher, input, &counted, nullptr, &failure)) {
            logGiveUp(e->pattern, failure);
            counted = 0;
        }
        if (replaced > 0) {
            result = next;
            masked = true;
        }
        CCLog("replace %s re:%d", e->pattern.c_str(), counted);
    }
    return toUtf8(result);
}

}  // namespace tessera
