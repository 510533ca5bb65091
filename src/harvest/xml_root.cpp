/*
 * Finds a page's first element by scanning its bytes. It skips a UTF-8 byte-order mark and leading
 * blanks, then steps past each processing instruction, comment and doctype to the next "<". The
 * first other "<" gives the root: its local name, its start tag, and where the markup began.
 */
#include "harvest/xml_root.h"

#include "text/ascii.h"

namespace bm {

std::optional<XmlRoot> xmlRootOf(std::string_view page) {
    std::size_t pos = page.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < page.size() && ascii::isBlank(page[pos])) ++pos;
    const std::size_t start = pos;
    while ((pos = page.find('<', pos)) != std::string_view::npos) {
        const std::string_view rest = page.substr(pos);
        std::size_t end;
        if (rest.starts_with("<?")) {
            end = page.find("?>", pos);
        } else if (rest.starts_with("<!--")) {
            end = page.find("-->", pos);
        } else if (rest.starts_with("<!")) {
            // A doctype, perhaps with an internal subset in brackets.
            const std::size_t bracket = page.find_first_of("[>", pos);
            // With an internal subset, the doctype ends at the first ">" after the first "]". In
            // "<!DOCTYPE x [<!ENTITY a '>'>]>", the ">" inside the subset is not taken as the end.
            end = bracket != std::string_view::npos && page[bracket] == '['
                      ? page.find("]", bracket)
                      : bracket;
            if (end != std::string_view::npos) end = page.find('>', end);
        } else {
            std::string_view name = rest.substr(1, rest.find_first_of(" \t\r\n/>") - 1);
            // Drops the prefix: "<s:urlset xmlns:s=...>" gives "urlset".
            name = name.substr(name.find(':') == std::string_view::npos ? 0 : name.find(':') + 1);
            return XmlRoot{name, rest.substr(0, rest.find('>')), start};
        }
        // A construct left open makes the whole page yield nothing.
        if (end == std::string_view::npos) return std::nullopt;
        pos = end + 1;
    }
    return std::nullopt;
}

}  // namespace bm
