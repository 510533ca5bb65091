#include "epub/xhtml_page.h"

#include "epub/contents_outline.h"
#include "epub/xml_text.h"

namespace bm::epub {

void appendXhtmlStart(std::string& out, std::string_view title, std::string_view language) {
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
        "xmlns:epub=\"http://www.idpf.org/2007/ops\" xml:lang=\"";
    appendEscaped(out, language);
    out += "\" lang=\"";
    appendEscaped(out, language);
    out += "\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>";
    appendEscaped(out, title);
    out += "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"";
    out += kStyleSheetFile;
    out += "\"/>\n</head>\n<body>\n";
}

void appendXhtmlEnd(std::string& out) {
    out += "</body>\n</html>\n";
}

std::string styleSheet() {
    return "body { margin: 0 0.5em; }\n"
           "h1 { font-size: 1.4em; }\n"
           "p.source { margin-top: 2em; font-size: 0.8em; overflow-wrap: break-word; }\n"
           "nav ol { list-style-type: none; }\n";
}

}  // namespace bm::epub
