/*
 * Reads values out of JSON text by searching for quoted keys rather than parsing it, so text that
 * is broken or cut short still yields the members it holds. jsonMemberValues finds each key,
 * checks for a colon, and uses valueEnd to take the following string, object or array whole.
 * jsonStringValue and jsonStringMembers then decode string values with decodeString, which turns
 * escapes, surrogate pairs included, into UTF-8 through hexQuad and appendUtf8.
 */
#include "article/article_json_ld.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bm {

namespace {

// Encodes one code point as one to four UTF-8 bytes, chosen by its size; U+00E9 gives 0xC3 0xA9.
// decodeString passes it at most U+10FFFF and no surrogate.
void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// Four hex digits at json[i], or -1.
long hexQuad(std::string_view json, std::size_t i) {
    // Too few characters left count as invalid, like a character that is not a hex digit.
    if (i + 4 > json.size()) return -1;
    long value = 0;
    for (std::size_t k = i; k < i + 4; ++k) {
        const char c = json[k];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Decodes the JSON string whose opening quote is at json[i]; i ends past
// the closing quote.
std::string decodeString(std::string_view json, std::size_t& i) {
    std::string out;
    for (++i; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            ++i;
            return out;
        }
        // A lone backslash as the very last character is kept as it stands.
        if (c != '\\' || i + 1 >= json.size()) {
            out += c;
            continue;
        }
        const char escaped = json[++i];
        switch (escaped) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            // Backspace and form feed become spaces rather than control characters.
            case 'b':
            case 'f':
                out += ' ';
                break;
            case 'u': {
                long point = hexQuad(json, i + 1);
                // Without four hex digits the escape is dropped, and the characters after it are
                // read as plain text.
                if (point < 0) break;
                i += 4;
                if (point >= 0xD800 && point < 0xDC00 && i + 2 < json.size() &&
                    json[i + 1] == '\\' && json[i + 2] == 'u') {
                    const long low = hexQuad(json, i + 3);
                    if (low >= 0xDC00 && low < 0xE000) {
                        point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
                        i += 6;
                    }
                }
                // A surrogate left unpaired becomes U+FFFD.
                if (point >= 0xD800 && point < 0xE000) point = 0xFFFD;
                appendUtf8(out, static_cast<char32_t>(point));
                break;
            }
            default:
                // Covers the escaped quote, backslash and slash, and keeps the character of any
                // unknown escape.
                out += escaped;
        }
    }
    // An unclosed string gives what was read up to the end of the text.
    return out;
}

void skipBlanks(std::string_view json, std::size_t& i) {
    while (i < json.size() &&
           (json[i] == ' ' || json[i] == '\t' || json[i] == '\n' || json[i] == '\r'))
        ++i;
}

// The end (one past) of the string, object or array opening at json[at],
// strings inside skipped; json.size() when it never closes.
std::size_t valueEnd(std::string_view json, std::size_t at) {
    int depth = 0;
    for (std::size_t i = at; i < json.size(); ++i) {
        const char c = json[i];
        // Escaped characters are skipped, so a quote inside a string does not end it and brackets
        // inside it are not counted; a string standing alone ends at its closing quote.
        if (c == '"') {
            for (++i; i < json.size() && json[i] != '"'; ++i)
                if (json[i] == '\\') ++i;
            if (depth == 0) return std::min(i + 1, json.size());
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1;
        }
    }
    return json.size();
}

}  // namespace

std::vector<std::string_view> jsonMemberValues(std::string_view json, std::string_view key) {
    std::vector<std::string_view> values;
    const std::string quoted = '"' + std::string(key) + '"';
    // Searching again from the next character finds every occurrence, so members nested inside an
    // earlier value are reported too, after that value.
    for (std::size_t at = json.find(quoted); at != std::string_view::npos;
         at = json.find(quoted, at + 1)) {
        std::size_t i = at + quoted.size();
        skipBlanks(json, i);
        // A quoted match not followed by a colon is a string value or part of one, not a key.
        if (i >= json.size() || json[i] != ':') continue;
        ++i;
        skipBlanks(json, i);
        if (i < json.size() && (json[i] == '"' || json[i] == '{' || json[i] == '['))
            values.push_back(json.substr(i, valueEnd(json, i) - i));
    }
    return values;
}

std::string jsonStringValue(std::string_view text) {
    if (text.empty() || text.front() != '"') return {};
    std::size_t i = 0;
    return decodeString(text, i);
}

std::vector<std::string> jsonStringMembers(std::string_view json, std::string_view key) {
    std::vector<std::string> values;
    for (const std::string_view value : jsonMemberValues(json, key))
        if (value.front() == '"') values.push_back(jsonStringValue(value));
    return values;
}

}  // namespace bm
