/*
 * Parts of RFC 3986 reference resolution. split cuts a reference into scheme, authority, path,
 * query and fragment. mergePaths joins a relative path to a base path, and removeDotSegments then
 * resolves "." and ".." segments in the joined path.
 */
#include "text/url_reference.h"

#include "text/ascii.h"

namespace bm {

namespace {

// ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ): a text before ":" that is no
// scheme makes the reference a relative path ("1a:b", "a b:c").
bool isScheme(std::string_view text) {
    // An empty text fails, so ":x" is a path.
    if (text.empty() || !ascii::isLetter(text.front())) return false;
    for (const char c : text)
        if (!ascii::isAlnum(c) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

void dropLastSegment(std::string& output) {
    const std::size_t slash = output.rfind('/');
    output.erase(slash == std::string::npos ? 0 : slash);
}

}  // namespace

UrlReference UrlReference::split(std::string_view text) {
    UrlReference parts;
    // The fragment is cut off first and the query second, so a "?" or ":" after "#" is never read
    // as a query or scheme.
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
        parts.fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    if (const std::size_t question = text.find('?'); question != std::string_view::npos) {
        parts.query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    const std::size_t colon = text.find(':');
    // A colon after the first slash belongs to the path ("a/b:c"). With no slash, find gives npos,
    // which exceeds any colon position, so the test passes.
    if (colon != std::string_view::npos && text.find('/') > colon &&
        isScheme(text.substr(0, colon))) {
        parts.scheme = text.substr(0, colon);
        text = text.substr(colon + 1);
    }
    if (text.starts_with("//")) {
        const std::size_t end = text.find('/', 2);
        // With no further slash, the authority runs to the end and the path is empty: "//host"
        // gives authority "host" and path "".
        parts.authority = text.substr(2, end == std::string_view::npos ? end : end - 2);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    }
    parts.path = text;
    return parts;
}

std::string removeDotSegments(std::string_view input) {
    std::string output;
    output.reserve(input.size());
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./") || input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            // Removing three characters of "/../" keeps its last "/" as the start of the rest,
            // while the previous segment leaves the output: "/a/b/../c" ends as "/a/c".
            input.remove_prefix(3);
            dropLastSegment(output);
        } else if (input == "/..") {
            input = "/";
            dropLastSegment(output);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // A plain segment moves whole with its leading slash; the search starts at 1 so that
            // slash is not taken as the end.
            const std::size_t end = std::min(input.find('/', 1), input.size());
            output.append(input.substr(0, end));
            input.remove_prefix(end);
        }
    }
    return output;
}

std::string mergePaths(bool baseHasAuthority, std::string_view basePath,
                       std::string_view relativePath) {
    // A base with an authority but an empty path merges as "/" plus the relative path.
    if (baseHasAuthority && basePath.empty()) return "/" + std::string(relativePath);
    const std::size_t slash = basePath.rfind('/');
    // Everything after the base's last slash is replaced: "/a/b" with "c" gives "/a/c", and a base
    // with no slash gives just "c".
    std::string merged(slash == std::string_view::npos ? std::string_view()
                                                       : basePath.substr(0, slash + 1));
    merged.append(relativePath);
    return merged;
}

}  // namespace bm
