#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "epub/epub_writer.h"

namespace bm::epub {

// The book's images: which of EpubBook::images go in, under which file
// names, and which a chapter may show once their bytes are in.
class BookImages {
public:
    struct Entry {
        std::size_t source = 0;  // its index in EpubBook::images
        std::string file;        // in the package folder: "images/i0001.jpg"
        std::string mediaType;
        int width = 0;
        int height = 0;
        bool shown = false;  // its bytes came and were of its media type
    };

    // Only JPEG and PNG images go in. book must outlive this object.
    explicit BookImages(const EpubBook& book);

    const std::vector<Entry>& entries() const { return m_entries; }

    // What entry's file holds, given the bytes its source gave: those bytes
    // when they are of the entry's media type (the entry may then be shown);
    // else a blank image of that type, so the package stays whole, which no
    // chapter shows.
    std::string accept(std::size_t entry, std::string bytes);

    // The image a chapter shows for an address; nullptr when none.
    const Entry* find(std::string_view address) const;

private:
    const EpubBook& m_book;
    std::vector<Entry> m_entries;
    std::vector<std::size_t> m_entryOfSource;  // npos for an image left out
};

}  // namespace bm::epub
