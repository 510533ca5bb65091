#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bm::bench {

// The bytes of every <folder>/*/page.html under BM_CORPUS_DIR, in name order;
// read once.
const std::vector<std::string>& corpusPages();

// The bytes of all the pages together.
std::int64_t totalBytes(const std::vector<std::string>& pages);

}  // namespace bm::bench
