#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tessera {

// Checks a chat text against lists of regular expressions (ICU syntax) read from five files through the
// file utilities' search paths, so the downloaded overlay shadows the bundle: "forbid_re.txt", "ban_re.txt",
// "low_lv_re.txt" and "miles_re.txt" hold block patterns, "replace_re.txt" mask patterns. The lists are
// read once, when the one instance is made, and never change afterwards. Each match runs under a time limit,
// so a pattern that backtracks without end cannot hold up the frame: a match that runs out of time is logged
// and counts as no match. Main thread only.
class CChatFilter {
public:
    enum List { kForbid, kReplace };

    // The one filter, made and loaded on first use under a lock; it lives for the whole run.
    static CChatFilter* getInstance();

    // The empty text when a block pattern matches anywhere in the text; else the text with every match of
    // each mask pattern, in list order, replaced by one "*". Text and answer are UTF-8; a text that is not
    // UTF-8 is refused with a log line (the empty text).
    std::string filter(const std::string& text);

    // Appends the patterns of the named file to a list: lines of at least 6 UTF-16 units (before trimming),
    // trimmed of blanks, carriage returns and line feeds at both ends, compiled without options. A file that
    // cannot be read or is not UTF-8 adds nothing.
    void loadRE(const char* fileName, List which);

    size_t blockPatternCount() const { return m_forbidRE.size(); }
    size_t maskPatternCount() const { return m_replaceRE.size(); }

    // The limit of one match, in the regular-expression engine's steps (on the order of a millisecond each).
    static constexpr int kMatchTimeLimit = 50;

    CChatFilter(const CChatFilter&) = delete;
    CChatFilter& operator=(const CChatFilter&) = delete;

private:
    struct Expression;
    CChatFilter();
    ~CChatFilter();

    std::vector<std::unique_ptr<Expression>> m_forbidRE;
    std::vector<std::unique_ptr<Expression>> m_replaceRE;
};

}  // namespace tessera
