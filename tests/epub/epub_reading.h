#pragma once

#include <zip.h>

#include <map>
#include <string>
#include <vector>

namespace bm::test {

// An archive entry as libzip reads it back.
struct ZipEntry {
    std::string name;
    zip_uint16_t method = 0;
    std::string content;
};

// Every entry of the zip file at path, in the archive's order; throws
// std::runtime_error when libzip cannot read it.
std::vector<ZipEntry> readZipEntries(const std::string& path);

// The content of the entry called name; throws when there is none.
std::string entryContent(const std::vector<ZipEntry>& entries, const std::string& name);

// An element of an XML document: its qualified name, attributes and text
// content (all descendant text).
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    int depth = 0;  // 0 for the root
};

// The elements of xml in document order, read with libxml2's reader;
// throws std::runtime_error when xml is not well-formed.
std::vector<XmlElement> readXmlElements(const std::string& xml);

// The elements called name, and their texts; textsOf takes "p.byline" for
// the p elements of class byline.
std::vector<XmlElement> elementsNamed(const std::vector<XmlElement>& elements,
                                      const std::string& name);
std::vector<std::string> textsOf(const std::vector<XmlElement>& elements, const std::string& name);
// Those written "name.class": the elements called name with that class.
std::vector<XmlElement> elementsNamed(const std::vector<XmlElement>& elements,
                                      const std::string& name, const std::string& className);

}  // namespace bm::test
