#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bm {

namespace failure {
// Reading a value after the last one of a file.
inline constexpr long kInputPastEnd = 62;
// A value that should be a whole number is not one.
inline constexpr long kTypeMismatch = 13;
}  // namespace failure

// Reads the values of a settings file one after the other. Blanks before a
// value are skipped; a value that begins with a double quote runs to the next
// double quote (or the end of its line) and loses the quotes; any other value
// runs to the next comma or the end of the line and loses its trailing
// blanks; an empty line gives an empty value. Any bytes are accepted: line
// ends may be CR LF, LF or CR, and the last line needs no line end.
class ValueReader {
public:
    // A value and where it came from.
    struct Value {
        std::string text;
        // The bytes it was read from (blanks before it and its delimiter
        // left out): alone on a line they read back as the same value.
        std::string raw;
        int line = 0;  // from 1
    };

    explicit ValueReader(std::string bytes);

    // True once every byte has been consumed.
    bool atEnd() const { return m_pos >= m_bytes.size(); }

    // The next value. Throws Failure kInputPastEnd when atEnd().
    std::string read();
    // The same, with its bytes and line.
    Value readValue();

private:
    bool atLineEnd() const;
    void skipBlanks();
    void skipToDelimiter();
    void consumeDelimiter();

    std::string m_bytes;
    std::size_t m_pos = 0;
    int m_line = 1;
};

// The whole number a value holds, blanks around it not counting; an optional
// sign, then digits. Nothing when it holds anything else or does not fit.
std::optional<int> wholeNumber(std::string_view value);

}  // namespace bm
