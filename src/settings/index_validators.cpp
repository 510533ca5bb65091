#include "settings/index_validators.h"

#include <algorithm>
#include <vector>

#include "settings/whole_file.h"

namespace bm {

namespace {

// A value that could break the line's shape is not kept.
bool fitsOnALine(const std::string& text) {
    return text.find_first_of("\t\r\n") == std::string::npos;
}

}  // namespace

ValidatorsByAddress loadIndexValidators(const std::string& path) {
    ValidatorsByAddress validators;
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) return validators;
    for (std::size_t at = 0; at < bytes->size();) {
        std::size_t end = bytes->find('\n', at);
        if (end == std::string::npos) end = bytes->size();
        std::string line = bytes->substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos || line.find('\t', second + 1) != std::string::npos ||
            first == 0)
            continue;
        validators[line.substr(0, first)] = {line.substr(first + 1, second - first - 1),
                                             line.substr(second + 1)};
    }
    return validators;
}

void saveIndexValidators(const std::string& path, const ValidatorsByAddress& validators) {
    std::string text;
    for (const auto& [address, value] : validators) {
        if (!fitsOnALine(address) || !fitsOnALine(value.etag) || !fitsOnALine(value.lastModified))
            continue;
        text += address + "\t" + value.etag + "\t" + value.lastModified + "\r\n";
    }
    writeFilesWhole({{path, text}});
}

}  // namespace bm
