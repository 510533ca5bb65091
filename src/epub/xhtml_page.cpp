/*
 * Provides the opening and closing of every XHTML page, and the book's single style sheet.
 * appendXhtmlStart writes the XML declaration, the html element with the XHTML and epub namespaces
 * and the language, and the head with the title and style-sheet link, then opens body.
 * appendXhtmlEnd closes body and html, so each page's content must be written between one call of
 * each. The style sheet's class selectors match the classes the page renderers write.
 */
#include "epub/xhtml_page.h"

#include "epub/contents_outline.h"
#include "epub/xml_text.h"

namespace bm::epub {

void appendXhtmlStart(std::string& out, std::string_view title, std::string_view language,
                      std::string_view bodyClass) {
    // The epub namespace is declared on every page, so epub:type attributes such as those in the
    // navigation document are bound to it.
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
        "xmlns:epub=\"http://www.idpf.org/2007/ops\" xml:lang=\"";
    // The language goes into both xml:lang and lang with the same value; only the language and the
    // title are escaped.
    appendEscaped(out, language);
    out += "\" lang=\"";
    appendEscaped(out, language);
    out += "\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>";
    appendEscaped(out, title);
    out += "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"";
    // The href is the style sheet's file name as given, resolved relative to the page.
    out += kStyleSheetFile;
    out += "\"/>\n</head>\n";
    // bodyClass is written unescaped; "title-page" and "cover" have rules in the style sheet.
    if (bodyClass.empty()) {
        out += "<body>\n";
    } else {
        out += "<body class=\"";
        out += bodyClass;
        out += "\">\n";
    }
}

void appendXhtmlEnd(std::string& out) {
    out += "</body>\n</html>\n";
}

// No sizes in pixels: an e-ink reader's own font size and margins rule,
// and pixel sizes mean something else on every screen. Tables have rules
// between rows only, and cells no padding above or below: several
// readers' layouts draw side borders and padded rows through the text.
std::string styleSheet() {
    // body.title-page, h1.book-title, p.book-date, ul.contents, p.omitted and dl.omissions style
    // the markup of the title and omissions pages, and nav ol drops the list markers in the
    // navigation document.
    return R"(body { margin: 0 0.5em; font-family: serif; line-height: 1.35; }
h1 { font-size: 1.5em; line-height: 1.2; margin: 0.5em 0 0.3em 0; }
h2 { font-size: 1.25em; margin: 1.2em 0 0.4em 0; }
h3 { font-size: 1.1em; margin: 1em 0 0.3em 0; }
h4 { font-size: 1em; margin: 1em 0 0.3em 0; }
h1, h2, h3, h4 { page-break-after: avoid; break-after: avoid; }
p { margin: 0 0 0.6em 0; text-align: justify; }
p.byline { font-size: 0.85em; font-style: italic; margin: 0 0 1.2em 0; text-align: left; }
p.source { margin-top: 2em; font-size: 0.8em; overflow-wrap: break-word; text-align: left; }
a { color: inherit; }
ul, ol { margin: 0.4em 0 0.8em 0; padding-left: 1.5em; }
li { margin: 0.2em 0; }
li > p, li > ul, li > ol { margin-top: 0.2em; margin-bottom: 0.2em; }
blockquote { margin: 0.8em 1.2em; font-style: italic; }
blockquote footer { font-style: normal; font-size: 0.9em; text-align: right; }
pre { font-family: monospace; font-size: 0.85em; white-space: pre-wrap; overflow-wrap: break-word; }
code { font-family: monospace; font-size: 0.9em; }
table { border-collapse: collapse; border-spacing: 0; border-top: thin solid; margin: 0.8em 0;
  font-size: 0.9em; page-break-inside: avoid; }
tr { page-break-inside: avoid; }
th, td { border-bottom: thin solid; padding: 0 0.8em 0 0; text-align: left; vertical-align: top; }
th { font-weight: bold; }
figure { display: block; margin: 1em 0; text-align: center; page-break-inside: avoid; break-inside: avoid; }
img { max-width: 100%; height: auto; }
figcaption { display: block; font-size: 0.85em; font-style: italic; margin-top: 0.3em; text-align: left; }
span.credit { font-style: normal; font-size: 0.9em; }
body.cover { margin: 0; padding: 0; text-align: center; }
body.cover img { max-width: 100%; max-height: 100%; }
body.title-page { text-align: center; }
h1.book-title { font-size: 2em; margin: 2em 0 0.5em 0; }
p.book-date { font-style: italic; text-align: center; margin-bottom: 2em; }
ul.contents { list-style-type: none; padding: 0; margin: 0 auto; }
ul.contents li { margin: 0.4em 0; }
p.omitted { margin-top: 2em; font-size: 0.9em; text-align: center; }
dl.omissions dt { font-weight: bold; margin-top: 0.8em; }
dl.omissions dd { margin: 0.1em 0 0 1.2em; }
dl.omissions dd.address { margin-left: 1.5em; font-size: 0.8em; overflow-wrap: break-word; }
nav ol { list-style-type: none; }
)";
}

}  // namespace bm::epub
