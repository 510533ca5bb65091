#pragma once

#include <string>
#include <vector>

#include "epub/epub_writer.h"

namespace bm::test {

// A book and its articles' bodies.
struct SampleBook {
    EpubBook book;
    std::vector<std::string> bodies;

    EpubBodySource bodySource() const {
        return [this](std::size_t index) { return bodies.at(index); };
    }
};

// Two sites, three articles, ordinary text.
SampleBook ordinaryBook();

// Text that breaks naive writers: markup characters and quotes, control
// characters, invalid UTF-8, right-to-left and CJK text, empty, blank-only
// and very long titles, an empty body, odd addresses and language.
SampleBook hardTextBook();

// A title with markup characters, quotes, a control character and an
// invalid byte; hardTitleClean is what the book must show for it.
inline const std::string kHardTitle = "  Tom & \"Jerry\" <b>'s</b>\x01 caf\xC3\xA9 \xFF end  ";
inline const std::string kHardTitleClean = "Tom & \"Jerry\" <b>'s</b> caf\xC3\xA9 \xEF\xBF\xBD end";

}  // namespace bm::test
