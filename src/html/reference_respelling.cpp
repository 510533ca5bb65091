#include "html/reference_respelling.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "text/ascii.h"
#include "text/entities.h"

namespace bm {
namespace {

// The characters libxml2 keeps in its tree: XML's. It drops the others, as
// it drops them written raw.
bool parserHolds(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Whether libxml2 reads the "&" at text[pos] as HTML does. It decodes only
// names with ";" from HTML 4's table and leaves other names as written,
// which is right where HTML finds no reference either. Judged by the rules
// for text, this holds in attribute values too: there HTML only decodes
// less, and what it leaves is a name libxml2 leaves too.
bool parserReadsAlike(std::string_view text, std::size_t pos, const CharacterReference& reference) {
    if (pos + 1 < text.size() && text[pos + 1] == '#')
        return reference.length != 0 && reference.terminated && !reference.remapped &&
               parserHolds(reference.first);
    return reference.length == 0 || (reference.terminated && reference.knownBeforeHtml5);
}

void appendNumeric(std::string& out, char32_t c) {
    if (c == 0 || !parserHolds(c)) return;
    char digits[8];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), c).ptr;
    out += "&#";
    out.append(digits, end);
    out += ';';
}

bool endsTagName(char c) {
    return ascii::isBlank(c) || c == '/' || c == '>';
}

bool nameIs(std::string_view name, std::string_view lowerName) {
    return name.size() == lowerName.size() && ascii::startsWithIgnoringCase(name, lowerName);
}

// Where one byte next stands in a text, for a reader that only moves
// forward: each search serves until the reader passes it, so asking after
// every reference stays linear where a fresh search each time would read
// the rest of the page again and again.
class NextByte {
public:
    NextByte(std::string_view text, char byte) : m_text(text), m_byte(byte) {}

    // The first position at or after pos that holds the byte, or the end.
    std::size_t from(std::size_t pos) {
        if (m_next < pos || !m_searched) {
            m_next = std::min(m_text.find(m_byte, pos), m_text.size());
            m_searched = true;
        }
        return m_next;
    }

private:
    std::string_view m_text;
    char m_byte;
    std::size_t m_next = 0;
    bool m_searched = false;
};

// A stretch of the page and what replaces it.
struct Respelling {
    std::size_t pos;
    std::size_t length;
    std::string text;
};

// One pass over a page that needs respelling, telling text, attribute
// values, tags, comments and the raw text of script and style apart as
// libxml2 does, closely enough: a misjudged place at worst leaves a
// reference as libxml2 reads it, or spells a right one otherwise. It only
// notes what to respell, so a page whose only odd references stand where
// nothing is decoded (scripts, addresses) is not copied.
class ReferenceRespeller {
public:
    explicit ReferenceRespeller(std::string_view page) : m_in(page) {}

    std::vector<Respelling> run() {
        while (m_pos < m_in.size()) {
            skipText();
            if (m_pos >= m_in.size()) break;
            if (m_in[m_pos] == '&') {
                respellReference(ReferencePlace::text);
            } else {
                markup();
            }
        }
        return std::move(m_respellings);
    }

private:
    char at(std::size_t pos) const { return pos < m_in.size() ? m_in[pos] : '\0'; }

    // Up to the first "&", or the first stop, at or after m_pos.
    void skipToAmpersandOr(NextByte& stop) {
        skipTo(std::min(stop.from(m_pos), m_ampersand.from(m_pos)));
    }

    void skipText() { skipToAmpersandOr(m_open); }

    void skipTo(std::size_t pos) { m_pos = std::min(pos, m_in.size()); }

    void respellReference(ReferencePlace place) {
        const CharacterReference reference = readReference(m_in, m_pos, place);
        if (parserReadsAlike(m_in, m_pos, reference)) {
            m_pos += std::max<std::size_t>(reference.length, 1);
            return;
        }
        if (reference.length == 0) {
            m_respellings.push_back({m_pos, 1, "&amp;"});
            ++m_pos;
            return;
        }
        std::string numeric;
        appendNumeric(numeric, reference.first);
        appendNumeric(numeric, reference.second);
        m_respellings.push_back({m_pos, reference.length, std::move(numeric)});
        m_pos += reference.length;
    }

    void markup() {
        const char next = at(m_pos + 1);
        if (m_in.substr(m_pos, 4) == "<!--") {
            skipThrough("-->", 4);
        } else if (next == '!' || next == '?' || next == '/') {
            skipThrough(">", 2);
        } else if (ascii::isLetter(next)) {
            startTag();
        } else {
            ++m_pos;
        }
    }

    void skipThrough(std::string_view close, std::size_t from) {
        const std::size_t found = m_in.find(close, m_pos + from);
        skipTo(found == std::string_view::npos ? found : found + close.size());
    }

    void startTag() {
        const std::size_t nameBegin = m_pos + 1;
        while (m_pos < m_in.size() && !endsTagName(m_in[m_pos])) ++m_pos;
        const std::string_view name = m_in.substr(nameBegin, m_pos - nameBegin);
        const bool selfClosed = attributes();
        // libxml2 ends a script or style written "<script/>" at once.
        if (!selfClosed && (nameIs(name, "script") || nameIs(name, "style")))
            skipRawText(nameIs(name, "script") ? "</script" : "</style");
    }

    void skipRawText(std::string_view endTag) {
        for (skipTo(m_open.from(m_pos)); m_pos < m_in.size(); skipTo(m_open.from(m_pos + 1))) {
            if (ascii::startsWithIgnoringCase(m_in.substr(m_pos), endTag)) return;
        }
    }

    // Up to and past the tag's ">"; true when "/>" closed it, a "/" that
    // ends an unquoted value ("href=a/>") aside.
    bool attributes() {
        std::size_t valueEnd = std::string_view::npos;
        while (m_pos < m_in.size()) {
            std::size_t stop = m_pos;
            while (stop < m_in.size() && m_in[stop] != '=' && m_in[stop] != '>') ++stop;
            skipTo(stop + 1);
            if (stop == m_in.size()) return false;
            if (m_in[stop] == '>') return stop != valueEnd && at(stop - 1) == '/';
            valueEnd = attributeValue();
        }
        return false;
    }

    // Returns where an unquoted value ends, npos after a quoted one.
    std::size_t attributeValue() {
        while (m_pos < m_in.size() && ascii::isBlank(m_in[m_pos])) ++m_pos;
        const char quote = at(m_pos);
        if (quote != '"' && quote != '\'') {
            respellUnquotedValue();
            return m_pos;
        }
        ++m_pos;
        NextByte& closing = quote == '"' ? m_doubleQuote : m_singleQuote;
        while (true) {
            skipToAmpersandOr(closing);
            if (at(m_pos) != '&') break;
            respellReference(ReferencePlace::attributeValue);
        }
        skipTo(m_pos + 1);
        return std::string_view::npos;
    }

    void respellUnquotedValue() {
        while (m_pos < m_in.size() && !ascii::isBlank(m_in[m_pos]) && m_in[m_pos] != '>') {
            if (m_in[m_pos] == '&') {
                respellReference(ReferencePlace::attributeValue);
            } else {
                ++m_pos;
            }
        }
    }

    std::string_view m_in;
    std::size_t m_pos = 0;
    NextByte m_ampersand{m_in, '&'};
    NextByte m_open{m_in, '<'};
    NextByte m_doubleQuote{m_in, '"'};
    NextByte m_singleQuote{m_in, '\''};
    std::vector<Respelling> m_respellings;
};

std::string respelled(std::string_view page, const std::vector<Respelling>& respellings) {
    std::string out;
    out.reserve(page.size() + 8 * respellings.size());
    std::size_t copied = 0;
    for (const Respelling& respelling : respellings) {
        out.append(page, copied, respelling.pos - copied);
        out += respelling.text;
        copied = respelling.pos + respelling.length;
    }
    out.append(page, copied);
    return out;
}

bool needsRespelling(std::string_view page) {
    for (std::size_t pos = page.find('&'); pos != std::string_view::npos;) {
        const CharacterReference reference = readReference(page, pos, ReferencePlace::text);
        if (!parserReadsAlike(page, pos, reference)) return true;
        pos = page.find('&', pos + std::max<std::size_t>(reference.length, 1));
    }
    return false;
}

}  // namespace

std::string_view respellReferences(std::string_view page, std::string& copy) {
    if (!needsRespelling(page)) return page;
    const std::vector<Respelling> respellings = ReferenceRespeller(page).run();
    if (respellings.empty()) return page;
    copy = respelled(page, respellings);
    return copy;
}

}  // namespace bm
