#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// What the fuzz targets check of the readers' answers. A broken promise
// aborts, which libFuzzer reports as a crash and keeps the input that broke it.
namespace bm::fuzz {

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// detail with every byte outside printable ASCII written as \xNN.
inline std::string printable(std::string_view detail) {
    std::string out;
    for (const char c : detail.substr(0, 600)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

[[noreturn]] inline void broken(const char* promise, std::string_view detail = {}) {
    std::fprintf(stderr, "\nBROKEN PROMISE: %s\n  [%s]\n", promise, printable(detail).c_str());
    std::abort();
}

inline void require(bool holds, const char* promise, std::string_view detail = {}) {
    if (!holds) broken(promise, detail);
}

// UTF-8 as Unicode allows it, written here once more on purpose: the
// program's own validator is among what is tested.
inline bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        unsigned long codePoint;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (c & 0x3F);
        }
        constexpr unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kLeast[length] || codePoint > 0x10FFFF) return false;
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
        i += length;
    }
    return true;
}

// What every harvested address must be: absolute http or https, without a
// fragment, blanks or controls, and each one once.
inline void requireLinks(const std::vector<std::string>& links) {
    std::unordered_set<std::string_view> seen;
    for (const std::string& link : links) {
        require(link.starts_with("http://") || link.starts_with("https://"),
                "a link is an http or https address", link);
        require(link.find('#') == std::string::npos, "a link holds no #fragment", link);
        for (const char c : link) {
            const auto byte = static_cast<unsigned char>(c);
            require(byte > 0x20 && byte != 0x7F, "a link holds no blank or control", link);
        }
        require(seen.insert(link).second, "a link is given once", link);
    }
}

// The links of all that begin with mask, ASCII case ignored: what a masked
// harvest must give, given the unmasked one.
inline std::vector<std::string> linksUnder(const std::vector<std::string>& links,
                                           std::string_view mask) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    std::vector<std::string> kept;
    for (const std::string& link : links) {
        bool under = link.size() >= mask.size();
        for (std::size_t i = 0; under && i < mask.size(); ++i)
            under = lower(link[i]) == lower(mask[i]);
        if (under) kept.push_back(link);
    }
    return kept;
}

// Two lists of links side by side, for a report.
inline std::string bothLists(const std::vector<std::string>& one,
                             const std::vector<std::string>& other) {
    std::string text;
    for (const auto& link : one) text += link + " ";
    text += "| ";
    for (const auto& link : other) text += link + " ";
    return text;
}

// Input that carries a header and a body: the first line, then the rest.
struct HeaderAndBody {
    std::string_view header;
    std::string_view body;
};

inline HeaderAndBody splitFirstLine(std::string_view input) {
    const std::size_t end = input.find('\n');
    if (end == std::string_view::npos) return {{}, input};
    return {input.substr(0, end), input.substr(end + 1)};
}

// The input cut at each NUL byte: fields for the writers of settings files.
inline std::vector<std::string> splitAtNul(std::string_view input) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = input.find('\0', start);
        fields.emplace_back(input.substr(start, end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

}  // namespace bm::fuzz
