/*
 * Reads an EPUB's zip archive and its XML back so that tests can inspect them. libzip loads each
 * entry fully into memory. libxml2's streaming reader then flattens a document into a list of
 * elements in document order, each with its attributes and its concatenated descendant text.
 * Callers first take entries with readZipEntries, pick one with entryContent, parse it with
 * readXmlElements, and then filter the result by element name, optionally with a class, through
 * elementsNamed or textsOf.
 */
#include "epub_reading.h"

#include <libxml/xmlreader.h>

#include <memory>
#include <stdexcept>

namespace bm::test {
namespace {

// Reads exactly size bytes into a string sized beforehand. The entry is closed before the count is
// checked, so a short read still releases the handle; for example, a 10-byte entry that yields 7
// bytes throws.
std::string readEntry(zip_t* archive, zip_uint64_t index, zip_uint64_t size) {
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (file == nullptr) throw std::runtime_error(zip_strerror(archive));
    std::string content(size, '\0');
    const zip_int64_t count = zip_fread(file, content.data(), size);
    zip_fclose(file);
    if (count < 0 || static_cast<zip_uint64_t>(count) != size)
        throw std::runtime_error("short read of a zip entry");
    return content;
}

// libxml2's const accessors can return null, and that becomes an empty string rather than a null
// char pointer.
std::string asString(const xmlChar* text) {
    return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
}

// Must be called while the reader sits on an element's start node; it collects the name, depth and
// every attribute, then the element's whole text.
XmlElement elementAt(xmlTextReaderPtr reader) {
    XmlElement element;
    element.name = asString(xmlTextReaderConstName(reader));
    element.depth = xmlTextReaderDepth(reader);
    while (xmlTextReaderMoveToNextAttribute(reader) == 1)
        element.attributes[asString(xmlTextReaderConstName(reader))] =
            asString(xmlTextReaderConstValue(reader));
    // Walking the attributes leaves the reader on the last one, so it returns to the element
    // before expanding, and the next read continues from there.
    xmlTextReaderMoveToElement(reader);
    // The reader streams: the subtree is there only once expanded.
    const xmlNodePtr node = xmlTextReaderExpand(reader);
    if (node == nullptr) throw std::runtime_error("not well-formed XML");
    // xmlNodeGetContent joins all descendant text, so <p>a<b>b</b></p> gives "ab"; the returned
    // buffer is owned here and freed after copying.
    xmlChar* text = xmlNodeGetContent(node);
    element.text = asString(text);
    xmlFree(text);
    return element;
}

}  // namespace

std::vector<ZipEntry> readZipEntries(const std::string& path) {
    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on open, so a malformed archive
    // fails here instead of being read.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) throw std::runtime_error("libzip cannot open " + path);
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, i, 0, &st) != 0) {
            zip_discard(archive);
            throw std::runtime_error("cannot stat a zip entry");
        }
        // st.size is the uncompressed size, so content holds the entry's decompressed bytes; the
        // compression method is kept for tests that inspect it.
        entries.push_back({st.name, st.comp_method, readEntry(archive, i, st.size)});
    }
    zip_discard(archive);
    return entries;
}

std::string entryContent(const std::vector<ZipEntry>& entries, const std::string& name) {
    for (const ZipEntry& entry : entries) {
        // Returns the first entry with that name when several share it.
        if (entry.name == name) return entry.content;
    }
    throw std::runtime_error("no entry " + name);
}

std::vector<XmlElement> readXmlElements(const std::string& xml) {
    // XML_PARSE_NONET stops libxml2 from fetching anything over the network, and the encoding is
    // forced to UTF-8.
    std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)> reader(
        xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                           XML_PARSE_NONET),
        xmlFreeTextReader);
    if (!reader) throw std::runtime_error("libxml2 cannot start reading");
    std::vector<XmlElement> elements;
    int status = 0;
    // Read returns 1 per node, 0 at the end and -1 on an error; only element start nodes are kept,
    // so each element appears once, parents before their children.
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        if (xmlTextReaderNodeType(reader.get()) == XML_READER_TYPE_ELEMENT)
            elements.push_back(elementAt(reader.get()));
    }
    if (status != 0) throw std::runtime_error("not well-formed XML");
    return elements;
}

std::vector<XmlElement> elementsNamed(const std::vector<XmlElement>& elements,
                                      const std::string& name) {
    std::vector<XmlElement> found;
    for (const XmlElement& element : elements) {
        if (element.name == name) found.push_back(element);
    }
    return found;
}

std::vector<XmlElement> elementsNamed(const std::vector<XmlElement>& elements,
                                      const std::string& name, const std::string& className) {
    std::vector<XmlElement> found;
    for (const XmlElement& element : elementsNamed(elements, name)) {
        const auto classes = element.attributes.find("class");
        // Class matching compares the whole attribute value, so class="byline lead" does not match
        // "byline".
        if (classes != element.attributes.end() && classes->second == className)
            found.push_back(element);
    }
    return found;
}

std::vector<std::string> textsOf(const std::vector<XmlElement>& elements, const std::string& name) {
    // Splits at the first dot: "p.byline" gives element p with class byline, and "a.b.c" gives
    // element a with class "b.c".
    const std::size_t dot = name.find('.');
    const std::vector<XmlElement> named =
        dot == std::string::npos
            ? elementsNamed(elements, name)
            : elementsNamed(elements, name.substr(0, dot), name.substr(dot + 1));
    std::vector<std::string> texts;
    for (const XmlElement& element : named) texts.push_back(element.text);
    return texts;
}

}  // namespace bm::test
