#include "text/strip_tags.h"

#include <array>

#include "text/ascii.h"
#include "text/entities.h"

namespace bm {
namespace {

constexpr std::string_view kCommentOpen = "<!--";
constexpr std::string_view kCommentClose = "-->";

// What a tag adds to the plain text.
enum class TagBreak { None, Paragraph, Line };

// One pass over the fragment. Outside tags, text is copied and entities decoded;
// a "<" that opens a tag raises the depth and a ">" inside a tag lowers it, so
// nested brackets vanish together. Inside a tag a quoted attribute value is
// skipped whole, so a ">" or "<" in it neither closes nor nests anything.
class TagStripper {
public:
    explicit TagStripper(std::string_view in) : m_in(in) { m_out.reserve(in.size()); }

    std::string run() {
        while (m_pos < m_in.size()) {
            if (m_depth == 0) {
                copyText();
            } else {
                skipInsideTag();
            }
        }
        return std::move(m_out);
    }

private:
    bool opensTag(std::size_t pos) const {
        if (pos + 1 >= m_in.size()) return false;
        const char next = m_in[pos + 1];
        return ascii::isLetter(next) || next == '/' || next == '!' || next == '?';
    }

    bool opensComment(std::size_t pos) const { return m_in.substr(pos, 4) == kCommentOpen; }

    // The tag's name (letters and digits after "<"), empty for closing tags and
    // declarations; a name cut off by the end of the fragment counts as none.
    std::string_view tagName(std::size_t pos) const {
        std::size_t end = pos + 1;
        while (end < m_in.size() && ascii::isAlnum(m_in[end])) ++end;
        if (end >= m_in.size()) return {};
        const char after = m_in[end];
        if (after != '>' && after != '/' && !ascii::isBlank(after)) return {};
        return m_in.substr(pos + 1, end - pos - 1);
    }

    static bool nameIs(std::string_view name, std::string_view lowerName) {
        return name.size() == lowerName.size() && ascii::startsWithIgnoringCase(name, lowerName);
    }

    void copyText() {
        std::size_t end = m_pos;
        while (end < m_in.size() && m_in[end] != '<' && m_in[end] != '&') ++end;
        m_out.append(m_in, m_pos, end - m_pos);
        m_pos = end;
        if (m_pos >= m_in.size()) return;
        if (m_in[m_pos] == '&') {
            const std::size_t used = decodeReference(m_in, m_pos, m_out);
            if (used == 0) m_out += '&';
            m_pos += used == 0 ? 1 : used;
        } else if (opensComment(m_pos)) {
            skipComment();
        } else if (opensTag(m_pos)) {
            openTag();
        } else {
            m_out += '<';
            ++m_pos;
        }
    }

    void skipInsideTag() {
        for (; m_pos < m_in.size(); ++m_pos) {
            const char c = m_in[m_pos];
            if (c == '>') {
                ++m_pos;
                closeTag();
                return;
            }
            if (c == '<' && opensComment(m_pos)) {
                skipComment();
                return;
            }
            if (c == '<' && opensTag(m_pos)) {
                openTag();
                return;
            }
            if (c == '=') {
                ++m_pos;
                skipQuotedValue();
                return;
            }
        }
    }

    void openTag() {
        const std::string_view name = tagName(m_pos);
        if (nameIs(name, "p")) {
            m_out += "\r\r";
        } else if (nameIs(name, "br")) {
            m_out += '\r';
        }
        // Script and style hold code, not text: their content goes with them.
        if (m_depth == 0 && (nameIs(name, "script") || nameIs(name, "style"))) {
            m_rawTextEnd = nameIs(name, "script") ? "</script" : "</style";
        }
        ++m_depth;
        ++m_pos;
    }

    void closeTag() {
        --m_depth;
        if (m_depth == 0 && !m_rawTextEnd.empty()) {
            // Resume at the end tag itself, which then vanishes like any tag.
            m_pos = ascii::findIgnoringCase(m_in, m_rawTextEnd, m_pos);
            if (m_pos == std::string_view::npos) m_pos = m_in.size();
            m_rawTextEnd = {};
        }
    }

    void skipComment() {
        const std::size_t close = m_in.find(kCommentClose, m_pos + kCommentOpen.size());
        m_pos = close == std::string_view::npos ? m_in.size() : close + kCommentClose.size();
    }

    // After "=" in a tag: a value in quotes is passed over whole. A quote with
    // no partner in the rest of the fragment is an ordinary character; that is
    // remembered, so no later value searches the rest again.
    void skipQuotedValue() {
        while (m_pos < m_in.size() && ascii::isBlank(m_in[m_pos])) ++m_pos;
        if (m_pos >= m_in.size()) return;
        const char quote = m_in[m_pos];
        if (quote != '"' && quote != '\'') return;
        bool& unpaired = m_unpaired[quote == '"' ? 0 : 1];
        if (unpaired) return;
        const std::size_t close = m_in.find(quote, m_pos + 1);
        if (close == std::string_view::npos) {
            unpaired = true;
            return;
        }
        m_pos = close + 1;
    }

    std::string_view m_in;
    std::string m_out;
    std::size_t m_pos = 0;
    std::size_t m_depth = 0;
    std::string_view m_rawTextEnd;
    std::array<bool, 2> m_unpaired{};
};

}  // namespace

std::string stripTags(std::string_view fragment) {
    return TagStripper(fragment).run();
}

}  // namespace bm
