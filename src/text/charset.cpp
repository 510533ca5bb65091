#include "text/charset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "text/charset_declaration.h"

namespace bm {
namespace {

constexpr std::string_view kUtf8 = "UTF-8";
constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";  // U+FFFD

// ---- UTF-8 -----------------------------------------------------------------

// The valid UTF-8 character at text[pos] (valid = true, its length), or the
// longest start of one found there (valid = false, at least 1 byte): what a
// browser replaces by one U+FFFD.
struct Utf8Step {
    std::size_t length;
    bool valid;
};

Utf8Step utf8Step(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return {1, true};
    std::size_t trailing = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the first trailing byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i <= trailing; ++i) {
        if (pos + i >= text.size()) return {i, false};
        const auto c = static_cast<unsigned char>(text[pos + i]);
        if (c < low || c > high) return {i, false};
        low = 0x80;
        high = 0xBF;
    }
    return {trailing + 1, true};
}

// Where the first byte past ASCII stands, eight bytes at a time.
std::size_t asciiRun(std::string_view text, std::size_t pos) {
    for (; pos + 8 <= text.size(); pos += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + pos, 8);
        if (word & 0x8080808080808080u) break;
    }
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
    return pos;
}

bool utf8Valid(std::string_view text) {
    for (std::size_t pos = asciiRun(text, 0); pos < text.size(); pos = asciiRun(text, pos)) {
        const Utf8Step step = utf8Step(text, pos);
        if (!step.valid) return false;
        pos += step.length;
    }
    return true;
}

bool hasNonAscii(std::string_view text) {
    return asciiRun(text, 0) < text.size();
}

std::string repairedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t ascii = asciiRun(text, pos);
        out.append(text, pos, ascii - pos);
        pos = ascii;
        if (pos >= text.size()) break;
        const Utf8Step step = utf8Step(text, pos);
        if (step.valid) {
            out.append(text, pos, step.length);
        } else {
            out += kReplacementBytes;
        }
        pos += step.length;
    }
    return out;
}

// ---- Conversion ------------------------------------------------------------

class Converter {
public:
    explicit Converter(std::string_view charset)
        : m_handle(iconv_open("UTF-8", std::string(charset).c_str())),
          m_unit(charset.starts_with("UTF-16") ? 2 : 1) {}
    ~Converter() {
        if (usable()) iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool usable() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // Every byte is consumed: those the set does not define give U+FFFD
    // and the conversion goes on after them.
    std::string convert(std::string_view bytes) {
        std::string out(bytes.size() * 2 + 16, '\0');
        std::size_t written = 0;
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        while (inLeft > 0) {
            char* outAt = out.data() + written;
            std::size_t outLeft = out.size() - written;
            const std::size_t rc = iconv(m_handle, &in, &inLeft, &outAt, &outLeft);
            written = out.size() - outLeft;
            if (rc != static_cast<std::size_t>(-1)) break;
            const int error = errno;
            if (error == E2BIG || out.size() - written < kReplacementBytes.size()) {
                out.resize(out.size() * 2);
                if (error == E2BIG) continue;
            }
            if (error != EILSEQ && error != EINVAL) break;
            kReplacementBytes.copy(out.data() + written, kReplacementBytes.size());
            written += kReplacementBytes.size();
            // EINVAL: a character cut short by the end of the page.
            if (error == EINVAL) break;
            const std::size_t skip = std::min(inLeft, m_unit);
            in += skip;
            inLeft -= skip;
        }
        flush(out, written);
        out.resize(written);
        return out;
    }

private:
    // A set with combining marks (windows-1258) holds the last character
    // back until it knows no mark follows; the end of the page says so.
    void flush(std::string& out, std::size_t& written) {
        for (;;) {
            char* outAt = out.data() + written;
            std::size_t outLeft = out.size() - written;
            const std::size_t rc = iconv(m_handle, nullptr, nullptr, &outAt, &outLeft);
            written = out.size() - outLeft;
            if (rc != static_cast<std::size_t>(-1) || errno != E2BIG) return;
            out.resize(out.size() * 2);
        }
    }

    iconv_t m_handle;
    std::size_t m_unit;  // what an invalid character spans at least
};

// The text in charset, or nothing when iconv cannot read it. Bytes that are
// valid UTF-8 read as UTF-8 give no new text: kept is then set, and the
// caller takes them as they are.
std::optional<std::string> decodeAs(std::string_view bytes, std::string_view charset, bool& kept) {
    if (charset == kUtf8) {
        if (utf8Valid(bytes)) {
            kept = true;
            return std::string();
        }
        return repairedUtf8(bytes);
    }
    Converter converter(charset);
    if (!converter.usable()) return std::nullopt;
    return converter.convert(bytes);
}

// ---- What the bytes say about themselves -----------------------------------

struct ByteOrderMark {
    std::string_view bytes;
    std::string_view charset;
};

constexpr ByteOrderMark kByteOrderMarks[] = {
    {"\xEF\xBB\xBF", kUtf8}, {"\xFF\xFE", "UTF-16LE"}, {"\xFE\xFF", "UTF-16BE"}};

}  // namespace

namespace {

// How the page reads as UTF-8: a new text, or (kept) the bytes after
// skipping `skipped` bytes of a byte-order mark, as they are.
struct Decoding {
    std::string text;
    bool kept = false;
    std::size_t skipped = 0;
};

Decoding decode(std::string_view bytes, std::string_view contentType) {
    Decoding decoding;
    for (const auto& mark : kByteOrderMarks) {
        if (!bytes.starts_with(mark.bytes)) continue;
        decoding.skipped = mark.bytes.size();
        if (auto text = decodeAs(bytes.substr(decoding.skipped), mark.charset, decoding.kept)) {
            decoding.text = std::move(*text);
            return decoding;
        }
        decoding.skipped = 0;
    }
    if (const auto charset = charsetOfLabel(contentTypeCharset(contentType))) {
        if (auto text = decodeAs(bytes, *charset, decoding.kept)) {
            decoding.text = std::move(*text);
            return decoding;
        }
    }
    const bool valid = utf8Valid(bytes);
    auto declared = xmlDeclarationCharset(bytes);
    if (!declared) declared = prescanMetaCharset(bytes);
    if (declared && !(valid && *declared != kUtf8 && hasNonAscii(bytes))) {
        if (auto text = decodeAs(bytes, *declared, decoding.kept)) {
            decoding.text = std::move(*text);
            return decoding;
        }
    }
    if (valid) {
        decoding.kept = true;
        return decoding;
    }
    bool unused = false;
    decoding.text = decodeAs(bytes, "WINDOWS-1252", unused).value_or(repairedUtf8(bytes));
    return decoding;
}

}  // namespace

std::string decodeToUtf8(std::string_view bytes, std::string_view contentType) {
    Decoding decoding = decode(bytes, contentType);
    if (decoding.kept) return std::string(bytes.substr(decoding.skipped));
    return std::move(decoding.text);
}

std::string takeAsUtf8(std::string&& bytes, std::string_view contentType) {
    Decoding decoding = decode(bytes, contentType);
    if (decoding.kept) {
        // A page is held once: UTF-8 already is taken over, not copied.
        bytes.erase(0, decoding.skipped);
        return std::move(bytes);
    }
    std::string().swap(bytes);
    return std::move(decoding.text);
}

bool isValidUtf8(std::string_view bytes) {
    return utf8Valid(bytes);
}

std::string validUtf8(std::string_view bytes) {
    return utf8Valid(bytes) ? std::string(bytes) : repairedUtf8(bytes);
}

}  // namespace bm
