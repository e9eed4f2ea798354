/*
 * Turns UTF-8 text into pixels with FreeType, finding fonts by name through fontconfig. Impl keeps
 * a name table built once from the fontconfig list, opened faces keyed by file and index, and
 * fonts keyed by face and 26.6 size that cache glyph metrics. Faces are shared between fonts, so
 * every glyph load first sets the face's size. sizeWithFont and drawInRect run the same layout,
 * which decodes the text, measures the glyphs and cuts lines, so a measured box matches what is
 * drawn. Drawing paints the fill and an optional stroke into a premultiplied layer, casts an
 * optional blurred shadow from its alpha onto the canvas, then composites the layer on top.
 */
#include "engine/render/CCFreeTypeTextRasterizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "engine/base/CCLog.h"

namespace tessera {

namespace {
// These family names are looked up through the same name table as user fonts; the second is also
// the fallback for code points the primary font lacks.
const char* const kSystemFamily = "DejaVu Sans";
const char* const kCjkFamily = "WenQuanYi Micro Hei";
}  // namespace

// One opened font file face, shared by every size of it.
struct CCFreeTypeFace {
    std::string file;
    // The index of the face inside a collection file; together with the file it forms the key of
    // Impl::faces.
    int index = 0;
    FT_Face face = nullptr;
    // The 26.6 size last set on the face; -1 makes the first setSize call FreeType.
    FT_F26Dot6 currentSize = -1;
};

struct CCFreeTypeGlyph {
    // The primary face, or the fallback when only the fallback has the code point; null for line
    // breaks in a layout.
    CCFreeTypeFace* face = nullptr;
    FT_UInt index = 0;
    FT_Pos advance = 0;   // 26.6
    FT_Pos inkRight = 0;  // 26.6 from the pen to the right edge of the ink
};

struct CCTextFont {
    CCFreeTypeFace* primary = nullptr;
    CCFreeTypeFace* fallback = nullptr;
    FT_F26Dot6 size = 0;  // 26.6 pixels
    // Ascender and line height come from the primary face alone, rounded up to whole pixels; the
    // fallback does not change line spacing.
    int ascender = 0;     // whole pixels
    int lineHeight = 0;   // whole pixels
    // A per-code-point cache filled by glyphFor and kept for the font's lifetime, glyphs that are
    // missing or failed to load included.
    std::unordered_map<uint32_t, CCFreeTypeGlyph> glyphs;
};

namespace {

using Face = CCFreeTypeFace;
using GlyphInfo = CCFreeTypeGlyph;

// Drops spaces, hyphens and underscores and lower-cases the rest, so "Foo Sans-Bold" and
// "foosans_bold" both give the key "foosansbold".
std::string normaliseName(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == ' ' || c == '-' || c == '_')
            continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Example: "dir/Name.ttf" gives "Name". A name that starts with its only dot is kept whole, and a
// path without a slash is used as it is.
std::string fileStem(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// Decodes UTF-8; a malformed or cut sequence gives U+FFFD for its first byte and decoding goes on after it.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        unsigned c = p[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The top bits of the lead byte give the number of continuation bytes: 110xxxxx one,
        // 1110xxxx two, 11110xxx three. A lone continuation byte or any other lead gives 0 and so
        // fails.
        int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
        // Masks off the length prefix: for 0xC3 (one extra byte) the mask is 0x1F, and with 0xA9
        // after it the result is (0x03 << 6) | 0x29 = 0xE9.
        uint32_t cp = c & (0x3Fu >> extra);
        bool ok = extra > 0;
        for (int k = 1; ok && k <= extra; ++k) {
            // A sequence cut short by the end of the string fails like a bad continuation byte.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is consumed, so each continuation byte after it is then reported
            // as its own U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Code points between which a line may break even when there is no space.
bool isCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Layout treats these as spaces: breaks go before the next non-space, line widths leave them out
// and drawing skips them.
bool isSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// Closing punctuation never starts a line and opening punctuation never ends one (CJK line-breaking rules).
bool noBreakBefore(uint32_t cp) {
    static const uint32_t kSet[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF01, 0xFF1F, 0xFF09,
                                    0x300D, 0x300F, 0x3011, 0x3015, 0x3009, 0x300B, 0xFF5D, 0x3017, 0x3019,
                                    0x30FC, 0x2026, 0x2025, 0x2019, 0x201D, 0x30FB, ',',    '.',    '!',
                                    '?',    ':',    ';',    ')',    ']',    '}',    '%'};
    return std::find(std::begin(kSet), std::end(kSet), cp) != std::end(kSet);
}

bool noBreakAfter(uint32_t cp) {
    static const uint32_t kSet[] = {0xFF08, 0x300C, 0x300E, 0x3010, 0x3014, 0x3008,
                                    0x300A, 0xFF5B, 0x3016, 0x3018, 0x2018, 0x201C};
    return std::find(std::begin(kSet), std::end(kSet), cp) != std::end(kSet);
}

struct Line {
    size_t begin = 0;  // first glyph drawn
    size_t end = 0;    // one past the last glyph drawn
    FT_Pos width = 0;  // 26.6, without trailing spaces
};

struct Layout {
    std::vector<uint32_t> codes;
    std::vector<GlyphInfo> glyphs;
    std::vector<Line> lines;
};

// Saturates: a long enough line at a large size passes the int range, and a wrapped width would look small
// enough to draw.
int ceilPixels(FT_Pos v) { return static_cast<int>(std::min<FT_Pos>((v + 63) >> 6, INT_MAX)); }

}  // namespace

// Holds all FreeType and fontconfig state; the public methods forward to it.
struct CCFreeTypeTextRasterizer::Impl {
    FT_Library library = nullptr;
    FT_Stroker stroker = nullptr;
    // Set before the fontconfig query, so a failed listing is not repeated; it also tells the
    // destructor whether fontconfig was used.
    bool listed = false;
    // Normalised family, full, PostScript and file names -> "file\nindex" of the face.
    std::map<std::string, std::pair<std::string, int>> names;
    // A null entry records a file that failed to open, so it is not tried again.
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces;
    // Keyed by face pointer and 26.6 size, so different names that resolve to the same face share
    // fonts and glyph caches.
    std::map<std::pair<Face*, FT_F26Dot6>, std::unique_ptr<CCTextFont>> fonts;

    ~Impl() {
        // Fonts go first, then faces before the stroker and library, since FreeType objects must
        // be released before the library that made them.
        fonts.clear();
        for (auto& f : faces)
            if (f.second && f.second->face)
                FT_Done_Face(f.second->face);
        if (stroker)
            FT_Stroker_Done(stroker);
        if (library)
            FT_Done_FreeType(library);
        // Lets fontconfig free its caches at exit, so leak checkers see only the engine's own memory.
        if (listed)
            FcFini();
    }

    void listFonts() {
        if (listed)
            return;
        listed = true;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_FILE, FC_INDEX,
                                                FC_WEIGHT, FC_SLANT, FC_WIDTH, static_cast<char*>(nullptr));
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        if (!set)
            return;
        // A family name picks its most regular face: upright, normal width, weight nearest to regular.
        std::map<std::string, int> familyScore;
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* p = set->fonts[i];
            FcChar8* file = nullptr;
            if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            // These defaults stand in for properties a pattern lacks, so such a face scores as
            // regular.
            int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
            FcPatternGetInteger(p, FC_INDEX, 0, &index);
            FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(p, FC_SLANT, 0, &slant);
            FcPatternGetInteger(p, FC_WIDTH, 0, &width);
            std::pair<std::string, int> where(reinterpret_cast<const char*>(file), index);
            // Lower is better: a slant adds 1000, and width distance weighs ten times as much as
            // weight distance.
            int score = std::abs(weight - FC_WEIGHT_REGULAR) + (slant != FC_SLANT_ROMAN ? 1000 : 0) +
                        std::abs(width - FC_WIDTH_NORMAL) * 10;
            FcChar8* s = nullptr;
            for (int k = 0; FcPatternGetString(p, FC_FAMILY, k, &s) == FcResultMatch; ++k) {
                std::string key = normaliseName(reinterpret_cast<const char*>(s));
                auto it = familyScore.find(key);
                // The strict < keeps the face listed first when scores tie.
                if (it == familyScore.end() || score < it->second) {
                    familyScore[key] = score;
                    names[key] = where;
                }
            }
            // Exact face names win over family names of the same spelling.
            for (int k = 0; FcPatternGetString(p, FC_FULLNAME, k, &s) == FcResultMatch; ++k) {
                names[normaliseName(reinterpret_cast<const char*>(s))] = where;
                // A score of -1 beats every computed score, since those are all 0 or more, so a
                // later family entry with the same spelling cannot replace an exact name.
                familyScore[normaliseName(reinterpret_cast<const char*>(s))] = -1;
            }
            if (FcPatternGetString(p, FC_POSTSCRIPT_NAME, 0, &s) == FcResultMatch) {
                names[normaliseName(reinterpret_cast<const char*>(s))] = where;
                familyScore[normaliseName(reinterpret_cast<const char*>(s))] = -1;
            }
            // File names come last: a stem fills only a key that no other name has taken yet.
            std::string stem = normaliseName(fileStem(where.first));
            if (!names.count(stem))
                names[stem] = where;
        }
        FcFontSetDestroy(set);
    }

    Face* openFace(const std::pair<std::string, int>& where) {
        auto it = faces.find(where);
        if (it != faces.end())
            return it->second.get();
        auto face = std::make_unique<Face>();
        face->file = where.first;
        face->index = where.second;
        // Opening is tried once per file and index; with no library every open fails.
        if (!library || FT_New_Face(library, where.first.c_str(), where.second, &face->face) != 0) {
            CCLog("CCImage: font file %s cannot be opened", where.first.c_str());
            faces[where] = nullptr;
            return nullptr;
        }
        Face* raw = face.get();
        faces[where] = std::move(face);
        return raw;
    }

    Face* faceNamed(const std::string& name) {
        listFonts();
        auto it = names.find(normaliseName(name));
        if (it == names.end())
            return nullptr;
        return openFace(it->second);
    }

    // Faces are shared by fonts and fallbacks, so callers set the size before each load or render,
    // and the cached value skips repeated FreeType calls. At 72 dpi a 26.6 size in points equals
    // the same number of pixels.
    static void setSize(Face* f, FT_F26Dot6 size) {
        if (f->currentSize == size)
            return;
        FT_Set_Char_Size(f->face, 0, size, 72, 72);
        f->currentSize = size;
    }

    const CCTextFont* fontFor(Face* primary, float pixelSize) {
        // Rejects zero, negative sizes and sizes past 4096; the negated comparison is what also
        // rejects NaN.
        if (!primary || !(pixelSize > 0.f) || pixelSize > 4096.f)
            return nullptr;
        // Example: 12.3 pixels becomes lround(787.2) = 787 in 26.6.
        FT_F26Dot6 size = static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.f));
        if (size <= 0)
            return nullptr;
        auto key = std::make_pair(primary, size);
        auto it = fonts.find(key);
        if (it != fonts.end())
            return it->second.get();
        auto font = std::make_unique<CCTextFont>();
        font->primary = primary;
        // Looked up for every new font; when the primary is the fallback family itself, the font
        // gets no fallback.
        Face* cjk = faceNamed(kCjkFamily);
        font->fallback = cjk != primary ? cjk : nullptr;
        font->size = size;
        setSize(primary, size);
        const FT_Size_Metrics& m = primary->face->size->metrics;
        font->ascender = ceilPixels(m.ascender);
        // Kept at least 1, so line spacing is never zero.
        font->lineHeight = std::max(1, ceilPixels(m.height));
        const CCTextFont* raw = font.get();
        fonts[key] = std::move(font);
        return raw;
    }

    GlyphInfo glyphFor(CCTextFont& font, uint32_t cp) {
        auto it = font.glyphs.find(cp);
        if (it != font.glyphs.end())
            return it->second;
        GlyphInfo g;
        g.face = font.primary;
        // Index 0 is FreeType's missing-glyph slot. The fallback is tried only then, and replaces
        // it only when the fallback has the code point.
        g.index = FT_Get_Char_Index(font.primary->face, cp);
        if (g.index == 0 && font.fallback) {
            FT_UInt alt = FT_Get_Char_Index(font.fallback->face, cp);
            if (alt != 0) {
                g.face = font.fallback;
                g.index = alt;
            }
        }
        setSize(g.face, font.size);
        // Loads outlines only, with no embedded bitmaps, matching drawing. A failed load leaves
        // advance and ink at 0, and that result is cached too.
        if (FT_Load_Glyph(g.face->face, g.index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
            g.advance = g.face->face->glyph->advance.x;
            // The bearing plus the width gives the ink's right edge, measured from the pen.
            g.inkRight = g.face->face->glyph->metrics.horiBearingX + g.face->face->glyph->metrics.width;
        }
        font.glyphs[cp] = g;
        return g;
    }

    // Cuts the text into lines no wider than maxWidth (26.6), at spaces and between CJK characters; a word
    // longer than the width is cut between characters. Every line holds at least one glyph.
    Layout layout(const std::string& text, CCTextFont& font, FT_Pos maxWidth) {
        Layout lay;
        lay.codes = decodeUtf8(text);
        const size_t n = lay.codes.size();
        lay.glyphs.resize(n);
        // Line breaks keep an empty GlyphInfo: no face and zero advance.
        for (size_t i = 0; i < n; ++i)
            if (lay.codes[i] != '\n')
                lay.glyphs[i] = glyphFor(font, lay.codes[i]);

        // Up to the last advance or the last ink, whichever reaches further, so overhanging glyphs ("f") are
        // not cut; trailing spaces do not count.
        auto widthOf = [&](size_t b, size_t e) {
            FT_Pos pen = 0, upToInk = 0;
            for (size_t k = b; k < e; ++k) {
                // Example: a last glyph at pen 10px with advance 5px and inkRight 6px gives a
                // width of 16px, not 15px.
                if (!isSpace(lay.codes[k]))
                    upToInk = std::max({upToInk, pen + lay.glyphs[k].advance, pen + lay.glyphs[k].inkRight});
                pen += lay.glyphs[k].advance;
            }
            return upToInk;
        };
        auto pushLine = [&](size_t b, size_t e) { lay.lines.push_back(Line{b, e, widthOf(b, e)}); };
        // A break at i starts the next line at i. There is never a break before a space, so spaces
        // stay at line ends where widthOf ignores them, and always one after a space. Otherwise a
        // break is allowed only next to CJK text and never against the punctuation rules.
        auto canBreakBefore = [&](size_t i) {
            uint32_t prev = lay.codes[i - 1], cur = lay.codes[i];
            if (isSpace(cur))
                return false;
            if (isSpace(prev))
                return true;
            if (noBreakBefore(cur) || noBreakAfter(prev))
                return false;
            return isCjk(cur) || isCjk(prev);
        };

        size_t start = 0;
        bool soft = false;  // the line starts after a wrap, so its leading spaces are dropped
        // The <= gives an empty text one empty line.
        while (start <= n) {
            if (soft)
                while (start < n && isSpace(lay.codes[start]))
                    ++start;
            size_t lastBreak = 0;
            FT_Pos w = 0;
            size_t i = start;
            bool wrapped = false;
            for (; i < n && lay.codes[i] != '\n'; ++i) {
                // Remembers the latest allowed break; i > start keeps a line from being cut before
                // its first glyph.
                if (i > start && canBreakBefore(i))
                    lastBreak = i;
                w += lay.glyphs[i].advance;
                // Spaces never trigger a wrap, so trailing spaces may run past maxWidth. Example:
                // width 10px and "ab cd" at 4px each: at 'c' w is 16 and the last break is at 'c',
                // so the line is "ab " and the next one starts at 'c'.
                if (!isSpace(lay.codes[i]) && w > maxWidth && i > start) {
                    // With no allowed break in the line, the word is cut before the glyph that
                    // overflows.
                    size_t cut = lastBreak > start ? lastBreak : i;
                    pushLine(start, cut);
                    start = cut;
                    wrapped = true;
                    break;
                }
            }
            if (wrapped) {
                soft = true;
                continue;
            }
            pushLine(start, i);
            if (i >= n)
                break;
            start = i + 1;  // past the "\n"
            soft = false;
            if (start == n) {
                pushLine(start, start);  // a text ending in a line break ends with an empty line
                break;
            }
        }
        return lay;
    }
};

// On failure library stays null, so every face open fails and every font comes back null.
CCFreeTypeTextRasterizer::CCFreeTypeTextRasterizer() : m_impl(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&m_impl->library) != 0) {
        m_impl->library = nullptr;
        CCLog("CCImage: FreeType cannot start; text will not render");
        return;
    }
    FT_Stroker_New(m_impl->library, &m_impl->stroker);
}

CCFreeTypeTextRasterizer::~CCFreeTypeTextRasterizer() = default;

const CCTextFont* CCFreeTypeTextRasterizer::fontWithName(const std::string& name, float pixelSize) {
    if (name.empty())
        return nullptr;
    // The name goes through the normalised table, so family, full, PostScript or file-stem names
    // all resolve.
    return m_impl->fontFor(m_impl->faceNamed(name), pixelSize);
}

const CCTextFont* CCFreeTypeTextRasterizer::systemFontOfSize(float pixelSize) {
    Face* face = m_impl->faceNamed(kSystemFamily);
    if (!face)
        face = m_impl->faceNamed(kCjkFamily);
    return m_impl->fontFor(face, pixelSize);
}

void CCFreeTypeTextRasterizer::sizeWithFont(const std::string& text, const CCTextFont* font, float maxWidth,
                                            float maxHeight, float* width, float* height) {
    *width = 0.f;
    *height = 0.f;
    if (!font)
        return;
    CCTextFont& f = const_cast<CCTextFont&>(*font);
    // Widths of 1e9 or more mean no limit; 2^50 in 26.6 is far past any real line.
    FT_Pos limit = maxWidth >= 1e9f ? static_cast<FT_Pos>(1) << 50 : static_cast<FT_Pos>(maxWidth * 64.f);
    Layout lay = m_impl->layout(text, f, limit);
    FT_Pos widest = 0;
    for (const Line& l : lay.lines)
        widest = std::max(widest, l.width);
    // Example: maxHeight 50 and lineHeight 16 give 3 lines. The count is raised to 1 and capped at
    // the layout's line count, matching drawInRect, which always draws the first line.
    size_t fit = f.lineHeight > 0 ? static_cast<size_t>(std::max(0.f, maxHeight) / f.lineHeight) : 0;
    fit = std::min(std::max<size_t>(fit, 1), lay.lines.size());
    *width = static_cast<float>(ceilPixels(widest));
    *height = static_cast<float>(fit * f.lineHeight);
}

namespace {

// Paints colour (premultiplied by coverage) over a premultiplied RGBA layer.
void blendCoverage(std::vector<unsigned char>& layer, int lw, int lh, const FT_Bitmap& bm, int left, int top,
                   const float colour[3]) {
    const unsigned cr = static_cast<unsigned>(std::lround(std::clamp(colour[0], 0.f, 1.f) * 255.f));
    const unsigned cg = static_cast<unsigned>(std::lround(std::clamp(colour[1], 0.f, 1.f) * 255.f));
    const unsigned cb = static_cast<unsigned>(std::lround(std::clamp(colour[2], 0.f, 1.f) * 255.f));
    // Only 8-bit gray coverage is blended; bitmaps in other modes are ignored.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY)
        return;
    for (unsigned row = 0; row < bm.rows; ++row) {
        int y = top + static_cast<int>(row);
        if (y < 0 || y >= lh)
            continue;
        // The pitch is signed, hence the signed offset.
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
            int x = left + static_cast<int>(col);
            if (x < 0 || x >= lw)
                continue;
            unsigned a = src[col];
            if (a == 0)
                continue;
            unsigned char* d = &layer[(static_cast<size_t>(y) * lw + x) * 4];
            // Premultiplied source-over with the coverage as alpha: colour 255 at coverage 128
            // over an empty pixel gives 128 in colour and alpha; the +127 rounds the division.
            unsigned inv = 255 - a;
            d[0] = static_cast<unsigned char>((cr * a + d[0] * inv + 127) / 255);
            d[1] = static_cast<unsigned char>((cg * a + d[1] * inv + 127) / 255);
            d[2] = static_cast<unsigned char>((cb * a + d[2] * inv + 127) / 255);
            d[3] = static_cast<unsigned char>((255 * a + d[3] * inv + 127) / 255);
        }
    }
}

// One horizontal then one vertical running-sum pass of the given radius (whole pixels) over an alpha plane.
// Samples past the plane count as zero, so a radius past its sides sums what one at its sides does: only the
// norm keeps the whole radius, and the work stays bounded by the plane whatever blur was asked for.
void boxBlur(std::vector<float>& plane, int w, int h, float radius) {
    // Radii under 1, and NaN, do nothing.
    if (!(radius >= 1.f))
        return;
    const float norm = 1.f / (2.f * radius + 1.f);
    // A window wider than the plane already covers all of it, so r is capped at the larger side.
    // The norm keeps the requested radius, so a huge blur spreads and dims the shape rather than
    // costing more work.
    const int r = static_cast<int>(std::min(radius, static_cast<float>(std::max(w, h))));
    std::vector<float> tmp(plane.size());
    for (int y = 0; y < h; ++y) {
        float sum = 0.f;
        const float* row = &plane[static_cast<size_t>(y) * w];
        // Primes the sum with the window around x = 0, counting pixels outside the plane as zero.
        for (int x = -r; x <= r; ++x)
            sum += (x >= 0 && x < w) ? row[x] : 0.f;
        for (int x = 0; x < w; ++x) {
            tmp[static_cast<size_t>(y) * w + x] = sum * norm;
            // Slides the window: the pixel leaving on the left is dropped and the one entering on
            // the right is added. With r 2, the sum at x 0 holds pixels 0 to 2.
            int out = x - r, in = x + r + 1;
            if (out >= 0)
                sum -= row[out];
            if (in < w)
                sum += row[in];
        }
    }
    // The same running sum down each column, reading the horizontal result from tmp.
    for (int x = 0; x < w; ++x) {
        float sum = 0.f;
        for (int y = -r; y <= r; ++y)
            sum += (y >= 0 && y < h) ? tmp[static_cast<size_t>(y) * w + x] : 0.f;
        for (int y = 0; y < h; ++y) {
            plane[static_cast<size_t>(y) * w + x] = sum * norm;
            int out = y - r, in = y + r + 1;
            if (out >= 0)
                sum -= tmp[static_cast<size_t>(out) * w + x];
            if (in < h)
                sum += tmp[static_cast<size_t>(in) * w + x];
        }
    }
}

void over(unsigned char* d, unsigned r, unsigned g, unsigned b, unsigned a) {
    // Premultiplied source-over; the min stops rounding from pushing a channel past 255.
    unsigned inv = 255 - a;
    d[0] = static_cast<unsigned char>(std::min(255u, r + (d[0] * inv + 127) / 255));
    d[1] = static_cast<unsigned char>(std::min(255u, g + (d[1] * inv + 127) / 255));
    d[2] = static_cast<unsigned char>(std::min(255u, b + (d[2] * inv + 127) / 255));
    d[3] = static_cast<unsigned char>(std::min(255u, a + (d[3] * inv + 127) / 255));
}

}  // namespace

void CCFreeTypeTextRasterizer::drawInRect(const std::string& text, const CCTextFont* font, float x, float y,
                                          float width, float height, CCTextHAlign align,
                                          const CCTextStyle& style, CCTextCanvas& canvas) {
    if (!font || !canvas.pixels || canvas.width <= 0 || canvas.height <= 0)
        return;
    CCTextFont& f = const_cast<CCTextFont&>(*font);
    const int cw = canvas.width, ch = canvas.height;
    // A negative width becomes 0, which still leaves one glyph per line.
    Layout lay = m_impl->layout(text, f, static_cast<FT_Pos>(std::max(0.f, width) * 64.f));

    // Fill and stroke go into a layer first so the shadow can be cast from their combined shape.
    std::vector<unsigned char> layer(static_cast<size_t>(cw) * ch * 4, 0);
    // Stroking also needs the stroker made by the constructor.
    const bool stroking = style.stroke && style.strokeWidth > 0.f && m_impl->stroker;
    // The stroker radius is in 26.6 and is half the stroke width: width 2 gives 64, one pixel on
    // each side of the outline.
    if (stroking)
        FT_Stroker_Set(m_impl->stroker, static_cast<FT_Fixed>(style.strokeWidth * 32.f),
                       FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);

    // Pass 0 fills and pass 1 strokes, so the stroke is painted over the fill in the layer.
    for (int pass = 0; pass < (stroking ? 2 : 1); ++pass) {
        for (size_t li = 0; li < lay.lines.size(); ++li) {
            const Line& line = lay.lines[li];
            float bottom = static_cast<float>((li + 1) * f.lineHeight);
            // The first line is always drawn even when it is taller than height; later lines stop
            // once their bottom would pass it.
            if (li > 0 && bottom > height)
                break;
            int lineWidth = ceilPixels(line.width);
            float lx = x;
            if (align == CCTextHAlign::Center)
                lx += std::floor((width - lineWidth) / 2.f);
            if (align == CCTextHAlign::Right)
                lx += width - lineWidth;
            FT_Pos pen = static_cast<FT_Pos>(std::lround(lx * 64.f));
            // Top of the rect plus whole line heights plus the ascender, in canvas rows that grow
            // downward.
            int baseline =
                static_cast<int>(std::lround(y)) + static_cast<int>(li) * f.lineHeight + f.ascender;
            for (size_t gi = line.begin; gi < line.end; ++gi) {
                const GlyphInfo& g = lay.glyphs[gi];
                if (!g.face)
                    continue;
                // Rounds the 26.6 pen to the nearest pixel; the pen moves before spaces are
                // skipped, so spaces still take their width.
                int originX = static_cast<int>((pen + 32) >> 6);
                pen += g.advance;
                if (isSpace(lay.codes[gi]))
                    continue;
                // The glyph is loaded again because the layout kept only metrics, and another font
                // may have resized its face.
                Impl::setSize(g.face, f.size);
                FT_Face face = g.face->face;
                if (FT_Load_Glyph(face, g.index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
                    continue;
                if (pass == 0) {
                    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                        continue;
                    blendCoverage(layer, cw, ch, face->glyph->bitmap, originX + face->glyph->bitmap_left,
                                  baseline - face->glyph->bitmap_top, style.fill);
                } else {
                    FT_Glyph glyph = nullptr;
                    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
                        continue;
                    // Both calls get the destroy flag 1, so each replaces glyph with its result
                    // and frees the old one; the single FT_Done_Glyph below frees whatever glyph
                    // holds at the end.
                    if (FT_Glyph_Stroke(&glyph, m_impl->stroker, 1) == 0 &&
                        FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                        FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
                        blendCoverage(layer, cw, ch, bg->bitmap, originX + bg->left, baseline - bg->top,
                                      style.strokeColor);
                    }
                    FT_Done_Glyph(glyph);
                }
            }
        }
    }

    if (style.shadow) {
        // The platform's default shadow: black at one third opacity, blurred by about half the blur value.
        std::vector<float> plane(static_cast<size_t>(cw) * ch, 0.f);
        // The offset is in whole pixels; a positive dy moves the shadow down the canvas.
        int dx = static_cast<int>(std::lround(style.shadowDx)),
            dy = static_cast<int>(std::lround(style.shadowDy));
        for (int py = 0; py < ch; ++py)
            for (int px = 0; px < cw; ++px) {
                // Each shadow pixel reads the layer's alpha at the offset source position and
                // stays zero when that falls outside the canvas.
                int sx = px - dx, sy = py - dy;
                if (sx >= 0 && sx < cw && sy >= 0 && sy < ch)
                    plane[static_cast<size_t>(py) * cw + px] =
                        layer[(static_cast<size_t>(sy) * cw + sx) * 4 + 3];
            }
        // A shadowBlur of 5 gives a radius of round(2.5) = 3; three box passes approximate a
        // Gaussian blur.
        const float radius = std::round(std::max(0.f, style.shadowBlur) / 2.f);
        for (int k = 0; k < 3; ++k)
            boxBlur(plane, cw, ch, radius);
        for (size_t i = 0; i < plane.size(); ++i) {
            // One third of the blurred alpha: a fully covered pixel gives 85.
            unsigned a = static_cast<unsigned>(std::lround(std::min(255.f, plane[i]) / 3.f));
            if (a)
                over(&canvas.pixels[i * 4], 0, 0, 0, a);
        }
    }
    // The layer goes over the canvas last, so the text sits above its shadow.
    for (size_t i = 0; i < static_cast<size_t>(cw) * ch; ++i) {
        const unsigned char* s = &layer[i * 4];
        if (s[3])
            over(&canvas.pixels[i * 4], s[0], s[1], s[2], s[3]);
    }
}

}  // namespace tessera
