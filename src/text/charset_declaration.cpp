/*
 * Maps charset labels to the names iconv is opened with, and finds the label a page gives itself.
 * Labels from a Content-Type header, an XML declaration or a <meta> tag all go through
 * charsetOfLabel's table lookup; those from the page also pass charsetOfPageLabel, which reads
 * UTF-16 as UTF-8. prescanMetaCharset walks the tags of the page's first 32 KB up to <body>,
 * skipping comments and script and style text, and hands each <meta> to metaCharset, which reads
 * its attributes with nextAttribute and a content value with charsetInContent.
 */
#include "text/charset_declaration.h"

#include <algorithm>
#include <cstddef>

#include "text/ascii.h"

namespace bm {
namespace {

// Both the table's UTF-8 entry and the set charsetOfPageLabel returns for UTF-16 labels.
constexpr std::string_view kUtf8Name = "UTF-8";

// Browsers look for a <meta charset> in the first 1024 bytes and reload when
// they meet one later in the head; reading the head up to here does both.
constexpr std::size_t kPrescanLimit = 32u << 10;

// The labels pages use (lower case, blank-separated) for each set glibc's
// iconv converts, mapped as browsers map them: several legacy sets are read
// as the Windows superset the pages really use.
struct CharacterSet {
    // The name passed to iconv_open and compared by the decoder.
    std::string_view charset;
    // Lower-case labels separated by single spaces, no blank at either end.
    std::string_view labels;
};

// Searched in order and the first match wins; each label appears in one entry only, so the order
// does not change a result.
constexpr CharacterSet kCharacterSets[] = {
    {kUtf8Name, "utf-8 utf8 unicode-1-1-utf-8"},
    {"UTF-16LE", "utf-16 utf-16le"},
    {"UTF-16BE", "utf-16be"},
    {"WINDOWS-1252",
     "windows-1252 cp1252 x-cp1252 iso-8859-1 iso8859-1 iso_8859-1 latin1 l1 us-ascii ascii"},
    {"ISO-8859-2", "iso-8859-2 iso8859-2 latin2"},
    {"ISO-8859-5", "iso-8859-5 iso8859-5"},
    {"ISO-8859-7", "iso-8859-7 iso8859-7"},
    {"ISO-8859-8", "iso-8859-8 iso8859-8"},
    {"ISO-8859-13", "iso-8859-13"},
    {"ISO-8859-15", "iso-8859-15 iso8859-15 latin9"},
    {"ISO-8859-16", "iso-8859-16"},
    {"WINDOWS-874", "windows-874 iso-8859-11 tis-620"},
    {"WINDOWS-1250", "windows-1250 cp1250"},
    {"WINDOWS-1251", "windows-1251 cp1251"},
    {"WINDOWS-1253", "windows-1253"},
    {"WINDOWS-1254", "windows-1254 iso-8859-9 latin5"},
    {"WINDOWS-1255", "windows-1255"},
    {"WINDOWS-1256", "windows-1256"},
    {"WINDOWS-1257", "windows-1257"},
    {"WINDOWS-1258", "windows-1258"},
    {"KOI8-R", "koi8-r koi8r koi8"},
    {"KOI8-U", "koi8-u"},
    {"IBM866", "ibm866 cp866"},
    {"MACINTOSH", "macintosh mac x-mac-roman"},
    {"CP932", "shift_jis shift-jis sjis x-sjis ms_kanji windows-31j"},
    {"EUC-JP", "euc-jp"},
    {"ISO-2022-JP", "iso-2022-jp"},
    // Browsers read GB2312 and GBK with the GB18030 decoder, a superset.
    {"GB18030", "gb2312 gbk x-gbk chinese gb18030"},
    {"BIG5-HKSCS", "big5 big5-hkscs x-x-big5"},
    {"CP949", "euc-kr ks_c_5601-1987 windows-949"},
};

}  // namespace

std::optional<std::string_view> charsetOfLabel(std::string_view label) {
    // Header and attribute values may carry blanks, so " utf-8 " still matches.
    label = ascii::trimBlanks(label);
    if (label.empty()) return std::nullopt;
    for (const auto& set : kCharacterSets) {
        for (std::string_view labels = set.labels; !labels.empty();) {
            // The last label has no following space: find gives npos, clamped to the size so that
            // label is taken whole.
            const std::size_t blank = std::min(labels.find(' '), labels.size());
            const std::string_view known = labels.substr(0, blank);
            // Equal size plus a case-blind prefix match is case-blind equality: "UTF-8" and
            // "Utf-8" both match "utf-8", but "utf-8x" does not.
            if (label.size() == known.size() && ascii::startsWithIgnoringCase(label, known))
                return set.charset;
            // After the last label, blank equals the size, so the clamp empties the list instead
            // of stepping past its end.
            labels.remove_prefix(std::min(blank + 1, labels.size()));
        }
    }
    return std::nullopt;
}

namespace {

// A page's own word cannot name UTF-16: the bytes it is written in read as
// ASCII, so the page is really UTF-8.
std::optional<std::string_view> charsetOfPageLabel(std::string_view label) {
    const auto charset = charsetOfLabel(label);
    // A <meta charset="utf-16"> in bytes that read as ASCII gives UTF-8.
    if (charset && charset->starts_with("UTF-16")) return kUtf8Name;
    return charset;
}

}  // namespace

std::string_view contentTypeCharset(std::string_view contentType) {
    std::size_t pos = 0;
    while ((pos = contentType.find(';', pos)) != std::string_view::npos) {
        // The pre-increment moves past the ';', so the next find starts after it.
        std::string_view parameter = ascii::trimBlanks(contentType.substr(++pos));
        // A prefix test alone would take "charsetx"; the '=' check below turns such a name away.
        if (!ascii::startsWithIgnoringCase(parameter, "charset")) continue;
        // 7 is the length of "charset".
        parameter = ascii::trimBlanks(parameter.substr(7));
        if (parameter.empty() || parameter.front() != '=') continue;
        std::string_view value = ascii::trimBlanks(parameter.substr(1));
        if (!value.empty() && value.front() == '"') {
            value.remove_prefix(1);
            // "text/html; charset=\"utf-8\"" gives utf-8; with no closing quote, find gives npos
            // and the rest of the header is taken.
            return value.substr(0, value.find('"'));
        }
        // An unquoted value ends at the next ';' or the header's end.
        return ascii::trimBlanks(value.substr(0, value.find(';')));
    }
    // An empty result is read by charsetOfLabel as no label.
    return {};
}

// ---- The page's own word ---------------------------------------------------

namespace {

// Case-blind equality: same size, and one is a case-blind prefix of the other.
bool equalsIgnoringCase(std::string_view text, std::string_view lowerText) {
    return text.size() == lowerText.size() && ascii::startsWithIgnoringCase(text, lowerText);
}

void skipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && ascii::isBlank(text[pos])) ++pos;
}

struct TagAttribute {
    std::string_view name;
    std::string_view value;
};

// Reads the attribute at pos inside a tag as a browser's prescan does.
// False at the tag's end, with pos past its ">".
bool nextAttribute(std::string_view page, std::size_t& pos, TagAttribute& attribute) {
    while (pos < page.size() && (ascii::isBlank(page[pos]) || page[pos] == '/')) ++pos;
    // Blanks and slashes between attributes were skipped; at '>' or the page's end the tag is over
    // and pos moves past the '>', clamped to the size.
    if (pos >= page.size() || page[pos] == '>') {
        pos = std::min(page.size(), pos + 1);
        return false;
    }
    // The first byte is taken whatever it is, so an attribute written "=x" has that name.
    const std::size_t nameStart = pos++;  // a leading "=" belongs to the name
    const auto endsName = [](char c) {
        return ascii::isBlank(c) || c == '/' || c == '>' || c == '=';
    };
    while (pos < page.size() && !endsName(page[pos])) ++pos;
    // The value stays empty for an attribute with no '='.
    attribute = {page.substr(nameStart, pos - nameStart), {}};
    skipBlanks(page, pos);
    // With no '=' the blanks stay skipped and pos stands at the next attribute.
    if (pos >= page.size() || page[pos] != '=') return true;
    skipBlanks(page, ++pos);
    if (pos >= page.size()) return true;
    const char quote = page[pos];
    if (quote == '"' || quote == '\'') {
        // An unclosed quote runs the value to the end of the page.
        const std::size_t close = std::min(page.find(quote, pos + 1), page.size());
        attribute.value = page.substr(pos + 1, close - pos - 1);
        pos = std::min(page.size(), close + 1);
        return true;
    }
    const std::size_t valueStart = pos;
    while (pos < page.size() && !ascii::isBlank(page[pos]) && page[pos] != '>') ++pos;
    attribute.value = page.substr(valueStart, pos - valueStart);
    return true;
}

// The charset named in a <meta http-equiv="Content-Type"> content value.
std::string_view charsetInContent(std::string_view content) {
    std::size_t pos = 0;
    // "charset" is looked for anywhere in the value, ASCII case ignored: "text/html; Charset =
    // koi8-r" gives koi8-r.
    while ((pos = ascii::findIgnoringCase(content, "charset", pos)) != std::string_view::npos) {
        // 7 is the length of "charset"; blanks may stand before the '='.
        skipBlanks(content, pos += 7);
        // Without an '=' the search goes on from past this "charset".
        if (pos >= content.size() || content[pos] != '=') continue;
        skipBlanks(content, ++pos);
        if (pos >= content.size()) return {};
        const char quote = content[pos];
        if (quote == '"' || quote == '\'') {
            const std::size_t close = content.find(quote, pos + 1);
            // An unclosed quote gives no label at all.
            if (close == std::string_view::npos) return {};
            return content.substr(pos + 1, close - pos - 1);
        }
        const std::size_t end = content.find_first_of(" \t\n\f\r;", pos);
        // With no blank or ';' after it, npos as the length takes the rest of the value.
        return content.substr(pos, end == std::string_view::npos ? end : end - pos);
    }
    return {};
}

// The known character set a <meta> names, its attributes read from pos.
std::optional<std::string_view> metaCharset(std::string_view page, std::size_t& pos) {
    bool pragma = false;
    bool needsPragma = false;
    bool seenHttpEquiv = false, seenContent = false, seenCharset = false;
    std::string_view label;
    TagAttribute attribute;
    // Reads the whole tag, so pos ends past its '>' whatever is returned.
    while (nextAttribute(page, pos, attribute)) {
        // Only the first attribute of each name counts; later repeats are ignored.
        if (equalsIgnoringCase(attribute.name, "http-equiv") && !seenHttpEquiv) {
            seenHttpEquiv = true;
            pragma = equalsIgnoringCase(ascii::trimBlanks(attribute.value), "content-type");
        } else if (equalsIgnoringCase(attribute.name, "content") && !seenContent) {
            seenContent = true;
            // A label already taken from a charset attribute is not replaced by one in content.
            if (label.empty()) {
                label = charsetInContent(attribute.value);
                needsPragma = !label.empty();
            }
        } else if (equalsIgnoringCase(attribute.name, "charset") && !seenCharset) {
            seenCharset = true;
            // A charset attribute replaces a label from content even when content came first, and
            // needs no http-equiv.
            label = attribute.value;
            needsPragma = false;
        }
    }
    // <meta content="text/html; charset=koi8-r"> without http-equiv names nothing.
    if (label.empty() || (needsPragma && !pragma)) return std::nullopt;
    // A label not in the table gives nothing, and the prescan goes on to the next tag.
    return charsetOfPageLabel(label);
}

}  // namespace

std::optional<std::string_view> prescanMetaCharset(std::string_view page) {
    // The prescan stops at kPrescanLimit even if the head runs longer.
    page = page.substr(0, kPrescanLimit);
    std::size_t pos = 0;
    while ((pos = page.find('<', pos)) != std::string_view::npos) {
        const std::string_view rest = page.substr(pos);
        const bool closing = rest.starts_with("</");
        // A closing tag's name starts after "</".
        const std::size_t nameStart = pos + (closing ? 2 : 1);
        if (rest.starts_with("<!--")) {
            // Searching from pos + 2 lets "<!-->" end itself: its "-->" starts two bytes in.
            pos = page.find("-->", pos + 2);
            if (pos == std::string_view::npos) break;
            pos += 3;
        } else if (nameStart < page.size() && ascii::isLetter(page[nameStart])) {
            std::size_t nameEnd = nameStart;
            while (nameEnd < page.size() && !ascii::isBlank(page[nameEnd]) &&
                   page[nameEnd] != '>' && page[nameEnd] != '/')
                ++nameEnd;
            const std::string_view name = page.substr(nameStart, nameEnd - nameStart);
            pos = nameEnd;
            if (!closing && equalsIgnoringCase(name, "meta")) {
                if (const auto charset = metaCharset(page, pos)) return charset;
                // A <meta> naming no known set was read to its end; the scan goes on from there.
                continue;
            }
            // The charset must be declared in the head; nothing after <body> is read.
            if (!closing && equalsIgnoringCase(name, "body")) break;
            TagAttribute attribute;
            // The other tags' attributes are read and dropped, so a '<' or '>' inside a quoted
            // value does not start or end a tag.
            while (nextAttribute(page, pos, attribute)) {
            }
            if (!closing &&
                (equalsIgnoringCase(name, "script") || equalsIgnoringCase(name, "style"))) {
                // Their text is no markup: a "<meta" in it is none either.
                const bool script = equalsIgnoringCase(name, "script");
                // No closing tag gives npos, which ends the scan below.
                pos = ascii::findIgnoringCase(page, script ? "</script" : "</style", pos);
            }
        } else if (rest.starts_with("<!") || rest.starts_with("</") || rest.starts_with("<?")) {
            // A doctype, processing instruction or closing tag not starting with a letter is
            // skipped to its '>'.
            pos = page.find('>', pos);
        } else {
            // A '<' that starts no tag is text.
            ++pos;
        }
        // Every branch that found no end gives npos: the rest of the page holds no more tags.
        if (pos == std::string_view::npos) break;
    }
    return std::nullopt;
}

std::optional<std::string_view> xmlDeclarationCharset(std::string_view page) {
    // "<?xml" must be followed by a blank, and the size test keeps page[5] within the page.
    if (!page.starts_with("<?xml") || page.size() < 6 || !ascii::isBlank(page[5]))
        return std::nullopt;
    // The declaration ends at "?>", or at the page's end when there is none.
    const std::string_view declaration = page.substr(0, page.find("?>"));
    // "encoding" is matched in lower case only, as XML writes it.
    std::size_t pos = declaration.find("encoding");
    if (pos == std::string_view::npos) return std::nullopt;
    // 8 is the length of "encoding".
    skipBlanks(declaration, pos += 8);
    if (pos >= declaration.size() || declaration[pos] != '=') return std::nullopt;
    skipBlanks(declaration, ++pos);
    // The XML form is always quoted; an unquoted value gives nothing.
    if (pos >= declaration.size() || (declaration[pos] != '"' && declaration[pos] != '\'')) {
        return std::nullopt;
    }
    const std::size_t close = declaration.find(declaration[pos], pos + 1);
    if (close == std::string_view::npos) return std::nullopt;
    // <?xml version="1.0" encoding="ISO-8859-1"?> gives WINDOWS-1252.
    return charsetOfPageLabel(declaration.substr(pos + 1, close - pos - 1));
}

}  // namespace bm
