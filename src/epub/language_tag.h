#pragma once

#include <string_view>

namespace bm::epub {

// True when tag is a well-formed language tag (language, extlang, script,
// region, variants, extensions, private use), as reading systems and
// validators expect in dc:language and xml:lang. Registry membership is not
// checked; irregular grandfathered tags ("i-klingon") are refused.
bool isWellFormedLanguageTag(std::string_view tag);

}  // namespace bm::epub
