// ValueReader over any bytes: every read moves on, no value holds a line
// break, a value's bytes alone on a line read back the same, a read past the
// end fails with kInputPastEnd; a stored text reads back whole; wholeNumber
// takes exactly a signed decimal that fits an int.
#include <climits>

#include "fuzz_checks.h"
#include "settings/stored_value.h"
#include "settings/value_reader.h"
#include "text/failure.h"

namespace {

// A whole number written out the long way: blanks (space, tab) around an
// optional sign and at least one digit, within int.
std::optional<int> expectedWholeNumber(std::string_view value) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!value.empty() && blank(value.front())) value.remove_prefix(1);
    while (!value.empty() && blank(value.back())) value.remove_suffix(1);
    bool negative = false;
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    if (value.empty()) return std::nullopt;
    long long number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
        if (number > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) number = -number;
    if (number < INT_MIN || number > INT_MAX) return std::nullopt;
    return static_cast<int>(number);
}

void requireWholeNumber(std::string_view value) {
    bm::fuzz::require(bm::wholeNumber(value) == expectedWholeNumber(value),
                      "wholeNumber reads a signed decimal within int", value);
}

// A text the writer accepts reads back whole, first in the file or after
// another value on its line.
void requireStoredReadsBack(const std::string& text) {
    if (bm::unstorableReason(text)) return;
    bm::ValueReader alone(bm::storedText(text) + "\r\n");
    bm::fuzz::require(alone.read() == text && alone.atEnd(), "a stored text reads back", text);
    bm::ValueReader second("x, " + bm::storedText(text));
    second.read();
    bm::fuzz::require(second.read() == text && second.atEnd(),
                      "a stored text reads back after a comma", text);
}

// What a value was read from, alone on a line, is that value again: the
// catalogue writes back so what it cannot read.
void requireRawReadsBack(const bm::ValueReader::Value& read) {
    bm::ValueReader alone(read.raw + "\r\n");
    const bm::ValueReader::Value again = alone.readValue();
    bm::fuzz::require(again.text == read.text && again.raw == read.raw && alone.atEnd(),
                      "a value's bytes alone on a line read back the same", read.raw);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    const std::string_view input = fuzz::bytesOf(data, size);
    ValueReader reader{std::string(input)};
    std::size_t reads = 0;
    int line = 1;
    while (!reader.atEnd()) {
        fuzz::require(++reads <= input.size(), "every read moves on");
        const ValueReader::Value read = reader.readValue();
        const std::string& value = read.text;
        fuzz::require(read.line >= line, "lines never go back");
        line = read.line;
        requireRawReadsBack(read);
        fuzz::require(value.find_first_of("\r\n") == std::string::npos,
                      "a value holds no line break", value);
        requireWholeNumber(value);
        requireStoredReadsBack(value);
    }
    try {
        reader.read();
        fuzz::broken("a read past the end fails");
    } catch (const Failure& failure) {
        fuzz::require(failure.number() == failure::kInputPastEnd,
                      "a read past the end is kInputPastEnd");
    }
    requireWholeNumber(input);
    for (const std::string& field : fuzz::splitAtNul(input)) requireStoredReadsBack(field);
    return 0;
}
