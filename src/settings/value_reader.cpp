/*
 * Reads the values of a settings file one at a time, keeping a position and a line counter across
 * calls. readValue skips blanks, takes a quoted or bare value, records its raw bytes and line,
 * then consumeDelimiter steps past the comma or line end. wholeNumber parses such a value as an
 * int.
 */
#include "settings/value_reader.h"

#include <charconv>
#include <utility>

#include "text/ascii.h"
#include "text/failure.h"

namespace bm {

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

ValueReader::ValueReader(std::string bytes) : m_bytes(std::move(bytes)) {}

bool ValueReader::atLineEnd() const {
    return atEnd() || isLineEnd(m_bytes[m_pos]);
}

void ValueReader::skipBlanks() {
    while (!atEnd() && ascii::isSpaceOrTab(m_bytes[m_pos])) ++m_pos;
}

void ValueReader::skipToDelimiter() {
    while (!atLineEnd() && m_bytes[m_pos] != ',') ++m_pos;
}

void ValueReader::consumeDelimiter() {
    if (atEnd()) return;
    const char c = m_bytes[m_pos++];
    // CR LF counts as one line end; the line is counted only after readValue has recorded the
    // value's own line.
    if (c == '\r' && !atEnd() && m_bytes[m_pos] == '\n') ++m_pos;
    if (isLineEnd(c)) ++m_line;
}

std::string ValueReader::read() {
    return readValue().text;
}

ValueReader::Value ValueReader::readValue() {
    if (atEnd()) throw Failure(failure::kInputPastEnd, "Input past end of file");
    skipBlanks();
    const std::size_t rawStart = m_pos;
    std::string value;
    if (!atEnd() && m_bytes[m_pos] == '"') {
        const std::size_t start = ++m_pos;
        while (!atLineEnd() && m_bytes[m_pos] != '"') ++m_pos;
        value = m_bytes.substr(start, m_pos - start);
        // Whatever stands between the closing quote and the delimiter is dropped.
        skipToDelimiter();
    } else {
        const std::size_t start = m_pos;
        skipToDelimiter();
        std::size_t end = m_pos;
        while (end > start && ascii::isSpaceOrTab(m_bytes[end - 1])) --end;
        value = m_bytes.substr(start, end - start);
    }
    Value read{std::move(value), m_bytes.substr(rawStart, m_pos - rawStart), m_line};
    consumeDelimiter();
    return read;
}

std::optional<int> wholeNumber(std::string_view value) {
    std::size_t begin = 0;
    std::size_t end = value.size();
    while (begin < end && ascii::isSpaceOrTab(value[begin])) ++begin;
    while (end > begin && ascii::isSpaceOrTab(value[end - 1])) --end;
    std::string_view digits = value.substr(begin, end - begin);
    // from_chars takes no plus sign, so it is stripped here, and a minus after it is refused so
    // "+-5" is not read as -5. Input that does not fit an int, such as 99999999999, gives nothing.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') return std::nullopt;
    }
    int number = 0;
    const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
    return number;
}

}  // namespace bm
