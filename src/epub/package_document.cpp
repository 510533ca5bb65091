#include "epub/package_document.h"

#include "epub/contents_outline.h"
#include "epub/xml_text.h"

namespace bm::epub {
namespace {

void appendElement(std::string& out, std::string_view element, std::string_view text) {
    out += "    <";
    out += element;
    out += '>';
    appendEscaped(out, text);
    out += "</";
    out += element.substr(0, element.find(' '));
    out += ">\n";
}

void appendMetadata(std::string& out, const BookFacts& facts) {
    out += "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
    appendElement(out, "dc:identifier id=\"book-id\"", facts.identifier);
    appendElement(out, "dc:title", facts.title);
    appendElement(out, "dc:language", facts.language);
    appendElement(out, "dc:date", facts.date);
    if (!facts.description.empty()) appendElement(out, "dc:description", facts.description);
    appendElement(out, "meta property=\"dcterms:modified\"", facts.modified);
    out += "  </metadata>\n";
}

void appendItem(std::string& out, std::string_view id, std::string_view href,
                std::string_view mediaType, std::string_view properties = {}) {
    out += "    <item id=\"";
    out += id;
    out += "\" href=\"";
    out += href;
    out += "\" media-type=\"";
    out += mediaType;
    if (!properties.empty()) {
        out += "\" properties=\"";
        out += properties;
    }
    out += "\"/>\n";
}

void appendManifest(std::string& out, std::size_t articleCount) {
    constexpr std::string_view xhtml = "application/xhtml+xml";
    out += "  <manifest>\n";
    appendItem(out, "ncx", kNcxFile, "application/x-dtbncx+xml");
    appendItem(out, "nav", kNavigationFile, xhtml, "nav");
    appendItem(out, "style", kStyleSheetFile, "text/css");
    appendItem(out, "title-page", kTitlePageFile, xhtml);
    for (std::size_t i = 0; i < articleCount; ++i)
        appendItem(out, chapterId(i), chapterFile(i), xhtml);
    out += "  </manifest>\n";
}

void appendSpine(std::string& out, std::size_t articleCount) {
    out += "  <spine toc=\"ncx\">\n    <itemref idref=\"title-page\"/>\n";
    for (std::size_t i = 0; i < articleCount; ++i) {
        out += "    <itemref idref=\"";
        out += chapterId(i);
        out += "\"/>\n";
    }
    out += "  </spine>\n";
}

}  // namespace

std::string renderContainer() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
           "  <rootfiles>\n"
           "    <rootfile full-path=\"" +
           std::string(kPackageFile) +
           "\" media-type=\"application/oebps-package+xml\"/>\n"
           "  </rootfiles>\n"
           "</container>\n";
}

std::string renderPackage(const BookFacts& facts, std::size_t articleCount) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
        "unique-identifier=\"book-id\" xml:lang=\"";
    appendEscaped(out, facts.language);
    out += "\">\n";
    appendMetadata(out, facts);
    appendManifest(out, articleCount);
    appendSpine(out, articleCount);
    out += "</package>\n";
    return out;
}

}  // namespace bm::epub
