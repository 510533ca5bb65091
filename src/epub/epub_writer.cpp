#include "epub/epub_writer.h"

#include "text/failure.h"

namespace bm {

void writeEpub(const std::string&, const EpubBook&, const EpubBodySource&) {
    throw Failure(failure::kInternal, "Not written yet");
}

}  // namespace bm
