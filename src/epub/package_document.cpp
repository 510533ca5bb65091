/*
 * Writes the container file and the OPF package document as strings. renderPackage emits metadata,
 * manifest and spine in that order, and ids tie them together. The spine's toc and itemrefs name
 * manifest ids ("ncx", "cover", "title-page", chapter ids, "omissions"), and the cover meta names
 * "cover-image". Chapter and image items are numbered by index, so the counts in PackageContents
 * decide which ids exist.
 */
#include "epub/package_document.h"

#include <cstdio>

#include "epub/contents_outline.h"
#include "epub/xml_text.h"

namespace bm::epub {
namespace {

// element may carry attributes after its name. The closing tag keeps only the text before the
// first space, so "dc:identifier id=\"book-id\"" closes with "</dc:identifier>". Only text is
// escaped.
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
    // "book-id" is the id that renderPackage's unique-identifier attribute names.
    appendElement(out, "dc:identifier id=\"book-id\"", facts.identifier);
    appendElement(out, "dc:title", facts.title);
    appendElement(out, "dc:language", facts.language);
    // The date is written even when it is empty; only the description is left out when empty.
    appendElement(out, "dc:date", facts.date);
    if (!facts.description.empty()) appendElement(out, "dc:description", facts.description);
    appendElement(out, "meta property=\"dcterms:modified\"", facts.modified);
    // This EPUB 2 cover hint names the manifest id of the cover image item below.
    out += "    <meta name=\"cover\" content=\"cover-image\"/>\n";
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

std::string imageId(std::size_t index) {
    char text[32];
    // Index 0 gives "i0001". %04zu pads to at least four digits, and longer numbers simply grow
    // ("i10000" for index 9999); 32 bytes hold any size_t.
    std::snprintf(text, sizeof text, "i%04zu", index + 1);
    return text;
}

void appendManifest(std::string& out, const PackageContents& contents) {
    constexpr std::string_view xhtml = "application/xhtml+xml";
    out += "  <manifest>\n";
    appendItem(out, "ncx", kNcxFile, "application/x-dtbncx+xml");
    // Only this item carries the "nav" property, which marks it as the navigation document.
    appendItem(out, "nav", kNavigationFile, xhtml, "nav");
    appendItem(out, "style", kStyleSheetFile, "text/css");
    appendItem(out, "cover-image", kCoverImageFile, "image/jpeg", "cover-image");
    appendItem(out, "cover", kCoverPageFile, xhtml);
    appendItem(out, "title-page", kTitlePageFile, xhtml);
    // A null images pointer lists no images, just as an empty vector would.
    if (contents.images != nullptr) {
        for (std::size_t i = 0; i < contents.images->size(); ++i)
            appendItem(out, imageId(i), (*contents.images)[i].file,
                       (*contents.images)[i].mediaType);
    }
    for (std::size_t i = 0; i < contents.articleCount; ++i)
        appendItem(out, chapterId(i), chapterFile(i), xhtml);
    if (contents.hasOmissions) appendItem(out, "omissions", kOmissionsPageFile, xhtml);
    out += "  </manifest>\n";
}

void appendItemref(std::string& out, std::string_view id) {
    out += "    <itemref idref=\"";
    out += id;
    out += "\"/>\n";
}

void appendSpine(std::string& out, const PackageContents& contents) {
    // toc="ncx" names the NCX's manifest id. Only pages read in order go in the spine; the
    // navigation document, style sheet and images appear in the manifest alone.
    out += "  <spine toc=\"ncx\">\n";
    appendItemref(out, "cover");
    appendItemref(out, "title-page");
    for (std::size_t i = 0; i < contents.articleCount; ++i) appendItemref(out, chapterId(i));
    if (contents.hasOmissions) appendItemref(out, "omissions");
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

std::string renderPackage(const BookFacts& facts, const PackageContents& contents) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
        "unique-identifier=\"book-id\" xml:lang=\"";
    appendEscaped(out, facts.language);
    out += "\">\n";
    appendMetadata(out, facts);
    appendManifest(out, contents);
    appendSpine(out, contents);
    out += "</package>\n";
    return out;
}

}  // namespace bm::epub
