/*
 * Stores each index address's ETag and Last-Modified as tab-separated lines. Loading keeps lines
 * of another shape aside, each tied to the address of the last good line before it, or to an empty
 * address before any. Saving writes the entries in the order the given container yields them and
 * puts each unread line back after its address, so lines that could not be read are written back
 * rather than lost.
 */
#include "settings/index_validators.h"

#include "settings/whole_file.h"
#include "text/ascii.h"

namespace bm {

namespace {

// A value that could break the line's shape is not kept.
bool fitsOnALine(const std::string& text) {
    return text.find_first_of("\t\r\n") == std::string::npos;
}

// The address and the two values of a line, or nothing for another shape.
std::optional<std::pair<std::string, IndexValidators>> readLine(std::string_view line) {
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    // Exactly two tabs and a non-empty address; the ETag and date may be empty. Example: "A\tB\tC"
    // gives address A, ETag B and Last-Modified C, while "A\tB" or "A\tB\tC\tD" is no entry.
    if (first == 0 || second == std::string_view::npos ||
        line.find('\t', second + 1) != std::string_view::npos)
        return std::nullopt;
    return std::pair{std::string(line.substr(0, first)),
                     IndexValidators{std::string(line.substr(first + 1, second - first - 1)),
                                     std::string(line.substr(second + 1))}};
}

}  // namespace

IndexValidatorsFile loadIndexValidators(const std::string& path) {
    IndexValidatorsFile file;
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) return file;
    std::string lastAddress;
    forEachLine(*bytes, [&](int number, std::string_view line) {
        if (ascii::trimBlanks(line).empty()) return;
        if (auto read = readLine(line)) {
            lastAddress = read->first;
            // A repeated address keeps the values of its last line.
            file.validators[read->first] = std::move(read->second);
        } else {
            file.unread.push_back(
                {lastAddress,
                 {number, {std::string(line)}, "not \"address TAB ETag TAB Last-Modified\""}});
        }
    });
    return file;
}

void saveIndexValidators(const std::string& path, const ValidatorsByAddress& validators,
                         const std::vector<AnchoredUnreadLine>& unread) {
    std::string text;
    auto next = unread.begin();
    // The unread lines that stood after addresses that sort before address.
    const auto unreadBefore = [&](const std::string* address) {
        // next only moves forward, so each unread line is written once, before the first address
        // that does not sort below its anchor; lines tied to the empty address come first, and
        // nullptr writes whatever is left at the end.
        for (; next != unread.end() && (!address || next->after < *address); ++next)
            text += fileLines(next->unread.lines);
    };
    for (const auto& [address, value] : validators) {
        unreadBefore(&address);
        // An entry with a tab or line break in a value is left out, but unread lines tied to its
        // address are still written in their place.
        if (!fitsOnALine(address) || !fitsOnALine(value.etag) || !fitsOnALine(value.lastModified))
            continue;
        text += address + "\t" + value.etag + "\t" + value.lastModified + "\r\n";
    }
    unreadBefore(nullptr);
    writeFilesWhole({{path, text}});
}

}  // namespace bm
