/*
 * Loads the benchmark corpus once per process into a static list and sums page sizes. Only
 * first-level folders holding a regular page.html count.
 */
#include "corpus_pages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bm::bench {

const std::vector<std::string>& corpusPages() {
    static const std::vector<std::string> pages = [] {
        std::vector<std::filesystem::path> paths;
        std::error_code error;
        // The error_code overload does not throw: a missing BM_CORPUS_DIR yields an empty list,
        // which callers must handle.
        for (const auto& entry : std::filesystem::directory_iterator(BM_CORPUS_DIR, error)) {
            const auto path = entry.path() / "page.html";
            if (std::filesystem::is_regular_file(path, error)) paths.push_back(path);
        }
        // Directory iteration order is unspecified, so sorting keeps the page order the same
        // between runs.
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> texts;
        for (const auto& path : paths) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            texts.push_back(bytes.str());
        }
        return texts;
    }();
    return pages;
}

std::int64_t totalBytes(const std::vector<std::string>& pages) {
    std::int64_t bytes = 0;
    for (const auto& page : pages) bytes += static_cast<std::int64_t>(page.size());
    return bytes;
}

}  // namespace bm::bench
