/*
 * Filters chat texts with lists of regular expressions through ICU's C interface, which is loaded
 * from its shared library when first needed. The singleton's constructor calls loadRE for each of
 * five files; loadRE splits a file into lines, then compiles each long-enough trimmed line and
 * gives it a time limit. filter converts the text to UTF-16 and returns empty at the first block
 * match. Otherwise it passes the text through each mask expression in turn with eachMatch, each
 * mask working on the previous one's output. Expressions are closed through the ICU table, which
 * is never destroyed.
 */
#include "platform/services/CChatFilter.h"

#include <unicode/uregex.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/uvernum.h>

#include <mutex>

#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/base/RuntimeLibrary.h"
#include "engine/base/ccUTF8.h"

namespace tessera {

namespace {

// ICU's C interface, opened on the first pattern: ICU's three libraries stay out of start-up.
struct IcuFunctions {
    // These entries and the symbol list in icu() name the same ten functions.
    TESSERA_RUNTIME_FUNCTION(uregex_open)
    TESSERA_RUNTIME_FUNCTION(uregex_close)
    TESSERA_RUNTIME_FUNCTION(uregex_setTimeLimit)
    TESSERA_RUNTIME_FUNCTION(uregex_setText)
    TESSERA_RUNTIME_FUNCTION(uregex_find)
    TESSERA_RUNTIME_FUNCTION(uregex_start)
    TESSERA_RUNTIME_FUNCTION(uregex_end)
    TESSERA_RUNTIME_FUNCTION(u_errorName)
    TESSERA_RUNTIME_FUNCTION(u_strFromUTF8)
    TESSERA_RUNTIME_FUNCTION(u_strToUTF8WithSub)
};

// Null when ICU cannot be loaded (then the library has logged why).
const IcuFunctions* icu() {
    // Never destroyed: the filter's expressions are closed through it whenever they go.
    static auto* table =
        new RuntimeTable<IcuFunctions>("libicui18n.so." U_ICU_VERSION_SHORT, "chat filter",
                                       [](IcuFunctions& f) -> std::vector<RuntimeLibrary::Symbol> {
                                           return {TESSERA_RUNTIME_SYMBOL(f, uregex_open),
                                                   TESSERA_RUNTIME_SYMBOL(f, uregex_close),
                                                   TESSERA_RUNTIME_SYMBOL(f, uregex_setTimeLimit),
                                                   TESSERA_RUNTIME_SYMBOL(f, uregex_setText),
                                                   TESSERA_RUNTIME_SYMBOL(f, uregex_find),
                                                   TESSERA_RUNTIME_SYMBOL(f, uregex_start),
                                                   TESSERA_RUNTIME_SYMBOL(f, uregex_end),
                                                   TESSERA_RUNTIME_SYMBOL(f, u_errorName),
                                                   TESSERA_RUNTIME_SYMBOL(f, u_strFromUTF8),
                                                   TESSERA_RUNTIME_SYMBOL(f, u_strToUTF8WithSub)};
                                       });
    // The function-local static is built once, even when several threads call this at the same
    // time; a failed load gives null every time.
    return table->functions();
}

}  // namespace

// A regex is only opened in loadRE after icu() has returned a table, so the destructor's icu()
// call is never null.
struct CChatFilter::Expression {
    std::string pattern;  // UTF-8, for the log
    URegularExpression* regex = nullptr;
    ~Expression() {
        if (regex)
            icu()->uregex_close(regex);
    }
};

namespace {

using Text = std::u16string;

// Well-formed UTF-8 only (every caller has checked it).
Text fromUtf8(const char* bytes, size_t size) {
    // Two passes: the first, with no buffer, only measures (ICU then reports a buffer overflow,
    // hence the reset); the second fills. The two bytes of "é" give a length of 1.
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    icu()->u_strFromUTF8(nullptr, 0, &length, bytes, static_cast<int32_t>(size), &status);
    Text text(static_cast<size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    icu()->u_strFromUTF8(text.data(), length, nullptr, bytes, static_cast<int32_t>(size), &status);
    return U_SUCCESS(status) ? text : Text();
}

std::string toUtf8(const Text& text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    const int32_t units = static_cast<int32_t>(text.size());
    // Unpaired surrogates are written as U+FFFD instead of failing the conversion.
    icu()->u_strToUTF8WithSub(nullptr, 0, &length, text.data(), units, 0xFFFD, nullptr, &status);
    std::string out(static_cast<size_t>(length), '\0');
    status = U_ZERO_ERROR;
    icu()->u_strToUTF8WithSub(out.data(), length, nullptr, text.data(), units, 0xFFFD, nullptr, &status);
    return U_SUCCESS(status) ? out : std::string();
}

bool isTrimmed(UChar c) { return c == u' ' || c == u'\r' || c == u'\n'; }

// Only spaces, CRs and LFs are stripped, so tabs stay: "  ab\r" gives "ab".
Text trimmed(const Text& line) {
    size_t begin = 0;
    size_t end = line.size();
    while (begin < end && isTrimmed(line[begin]))
        ++begin;
    while (end > begin && isTrimmed(line[end - 1]))
        --end;
    return line.substr(begin, end - begin);
}

void logGiveUp(const std::string& pattern, UErrorCode status) {
    CCLog("chat filter: \"%s\" gave up (%s); taken as no match", pattern.c_str(), icu()->u_errorName(status));
}

// The UTF-16 units of the code point at index.
int32_t unitsAt(const Text& text, int32_t index) {
    // In u"a😀", index 1 holds a lead and index 2 a trail surrogate, giving 2; a lone lead
    // surrogate counts as 1.
    return U16_IS_LEAD(text[index]) && index + 1 < static_cast<int32_t>(text.size()) &&
                   U16_IS_TRAIL(text[index + 1])
               ? 2
               : 1;
}

// Runs the expression over the whole text, each match searched afresh so the time limit holds per match.
// Replaces each match with one "*" into *out when out is not null. False when a match gave up.
bool eachMatch(URegularExpression* regex, const Text& text, int* count, Text* out, UErrorCode* failure) {
    const IcuFunctions& f = *icu();
    *count = 0;
    const int32_t n = static_cast<int32_t>(text.size());
    int32_t pos = 0;
    int32_t copied = 0;
    UErrorCode status = U_ZERO_ERROR;
    f.uregex_setText(regex, text.data(), n, &status);
    // The loop allows pos == n so an empty match at the end of the text is still found. Trace,
    // pattern "a*" on "bc": empty matches at 0, 1 and 2 give "*b*c*" and a count of 3.
    while (pos <= n) {
        status = U_ZERO_ERROR;
        if (!f.uregex_find(regex, pos, &status)) {
            if (U_FAILURE(status)) {
                *failure = status;
                return false;
            }
            break;
        }
        // Both calls share one status, so a failure in either is caught by the single check below.
        const int32_t start = f.uregex_start(regex, 0, &status);
        const int32_t end = f.uregex_end(regex, 0, &status);
        if (U_FAILURE(status)) {
            *failure = status;
            return false;
        }
        ++*count;
        if (out) {
            // This copies the unmatched stretch before the match; copied then moves past it.
            // Pattern "x" on "xx" gives "**".
            out->append(text, static_cast<size_t>(copied), static_cast<size_t>(start - copied));
            out->push_back(u'*');
            copied = end;
        }
        if (end > start) {
            pos = end;
        } else {
            // An empty match: the next search starts after the character that follows it.
            if (end >= n)
                break;
            pos = end + unitsAt(text, end);
        }
    }
    // The tail after the last match.
    if (out)
        out->append(text, static_cast<size_t>(copied), static_cast<size_t>(n - copied));
    return true;
}

}  // namespace

// The instance is never deleted (its destructor is private). Loading runs under the lock, so a
// second caller waits until the lists are ready.
CChatFilter* CChatFilter::getInstance() {
    static std::mutex lock;
    static CChatFilter* instance = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (!instance)
        instance = new CChatFilter();
    return instance;
}

// All four block files feed one list, in this order; a file that is missing adds nothing.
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
    // The returned buffer belongs to this function; each path frees it exactly once with delete[].
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(fileName, "rb", &size);
    if (!data)
        return;
    const char* bytes = reinterpret_cast<const char*>(data);
    if (!ccIsWellFormedUTF8(bytes, size)) {
        CCLog("chat filter: %s is not UTF-8; none of its patterns are used", fileName);
        delete[] data;
        return;
    }
    const IcuFunctions* f = icu();
    if (!f) {
        CCLog("chat filter: none of the patterns of %s are used", fileName);
        delete[] data;
        return;
    }
    const Text text = fromUtf8(bytes, size);
    delete[] data;

    std::vector<std::unique_ptr<Expression>>& list = which == kForbid ? m_forbidRE : m_replaceRE;
    size_t start = 0;
    const size_t n = text.size();
    // Using <= takes a last line that has no line feed; a trailing line feed yields an empty line,
    // which the length check skips.
    while (start <= n) {
        const size_t lineFeed = text.find(u'\n', start);
        const size_t end = lineFeed == Text::npos ? n : lineFeed;
        const Text line = text.substr(start, end - start);
        start = end + 1;
        // The length is counted before trimming: "abcde\r" (6 units) is kept as "abcde", while a
        // bare "abcde" is skipped.
        if (line.size() < 6)
            continue;
        const Text pattern = trimmed(line);
        const std::string patternText = toUtf8(pattern);
        if (pattern.empty()) {
            // An empty pattern matches every text: one line of blanks would block or mask all chat.
            CCLog("re error:an empty pattern is not used");
        } else {
            UParseError where{};
            UErrorCode status = U_ZERO_ERROR;
            auto e = std::make_unique<Expression>();
            e->pattern = patternText;
            e->regex =
                f->uregex_open(pattern.data(), static_cast<int32_t>(pattern.size()), 0, &where, &status);
            if (U_FAILURE(status)) {
                CCLog("re error:%s at line %d, offset %d of \"%s\"", f->u_errorName(status), where.line,
                      where.offset, patternText.c_str());
            } else {
                // When the limit cannot be set, the expression is dropped, and its destructor
                // closes the regex.
                f->uregex_setTimeLimit(e->regex, kMatchTimeLimit, &status);
                if (U_SUCCESS(status))
                    list.push_back(std::move(e));
                else
                    CCLog("re error:%s for \"%s\"", f->u_errorName(status), patternText.c_str());
            }
        }
        // Every line of 6 or more units is logged, whether it was compiled or not.
        CCLog("add len:%d Re:%s", static_cast<int>(line.size()), toUtf8(line).c_str());
    }
}

std::string CChatFilter::filter(const std::string& text) {
    if (!ccIsWellFormedUTF8(text.data(), text.size())) {
        CCLog("chat filter: the text is not UTF-8; refused");
        return std::string();
    }
    // An expression that gives up is skipped, so it can neither block nor mask.
    if (m_forbidRE.empty() && m_replaceRE.empty())
        return text;
    const IcuFunctions& f = *icu();
    const Text input = fromUtf8(text.data(), text.size());

    for (const std::unique_ptr<Expression>& e : m_forbidRE) {
        UErrorCode status = U_ZERO_ERROR;
        f.uregex_setText(e->regex, input.data(), static_cast<int32_t>(input.size()), &status);
        // A find from index 0 resets the search and scans the whole text.
        const bool found = f.uregex_find(e->regex, 0, &status);
        if (U_FAILURE(status)) {
            logGiveUp(e->pattern, status);
            continue;
        }
        if (found)
            return std::string();
    }

    // Masks chain: with masks "abc" then "b", the text "abcb" becomes "*b" and then "**".
    Text result = input;
    bool masked = false;
    for (const std::unique_ptr<Expression>& e : m_replaceRE) {
        int replaced = 0;
        UErrorCode failure = U_ZERO_ERROR;
        Text next;
        if (!eachMatch(e->regex, result, &replaced, &next, &failure)) {
            logGiveUp(e->pattern, failure);
            CCLog("replace %s re:%d", e->pattern.c_str(), 0);
            continue;
        }
        // The log counts matches in the text as it came in; until a mask has changed it, that is the text
        // just searched.
        int counted = replaced;
        // In that example the second mask logs 2 (its matches in "abcb"), not the 1 it masked. A
        // failure here only zeroes the logged count.
        if (masked && !eachMatch(e->regex, input, &counted, nullptr, &failure)) {
            logGiveUp(e->pattern, failure);
            counted = 0;
        }
        // The result changes only when something matched.
        if (replaced > 0) {
            result = next;
            masked = true;
        }
        CCLog("replace %s re:%d", e->pattern.c_str(), counted);
    }
    return toUtf8(result);
}

}  // namespace tessera
