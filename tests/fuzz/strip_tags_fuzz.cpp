// stripTags over any fragment: no "<" that opened a tag is left in the text.
#include "fuzz_checks.h"
#include "strip_tags_check.h"
#include "text/strip_tags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view fragment = bm::fuzz::bytesOf(data, size);
    bm::fuzz::requireTagsGone(fragment, bm::stripTags(fragment));
    return 0;
}
