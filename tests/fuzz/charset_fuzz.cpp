// decodeToUtf8 over any bytes under any Content-Type header (the input's
// first line): UTF-8 always, and UTF-8 that nothing names otherwise comes
// back byte for byte.
#include "fuzz_checks.h"
#include "text/charset.h"

namespace {

constexpr std::string_view kUtf8Header = "text/html; charset=utf-8";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool isAscii(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Valid UTF-8 without a byte-order mark is never changed when the header
// says UTF-8, nor without a header when it holds characters past ASCII (a
// page's own word cannot outvote them). ASCII is ASCII in every set a
// page may name, except ISO-2022-JP, which its escapes (ESC) switch.
void requireUtf8Kept(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) return;
    bm::fuzz::require(bm::decodeToUtf8(bytes, kUtf8Header) == bytes,
                      "UTF-8 declared UTF-8 comes back unchanged", bytes);
    const bool ascii = isAscii(bytes);
    if (ascii && bytes.find('\x1B') != std::string_view::npos) return;
    bm::fuzz::require(bm::decodeToUtf8(bytes, "") == bytes,
                      ascii ? "ASCII comes back unchanged" : "UTF-8 comes back unchanged", bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    const auto [header, bytes] = fuzz::splitFirstLine(fuzz::bytesOf(data, size));
    const std::string text = decodeToUtf8(bytes, header);
    fuzz::require(fuzz::isUtf8(text), "decoded text is UTF-8", text);

    const bool valid = fuzz::isUtf8(bytes);
    fuzz::require(isValidUtf8(bytes) == valid, "isValidUtf8 knows UTF-8", bytes);
    const std::string repaired = validUtf8(bytes);
    fuzz::require(fuzz::isUtf8(repaired), "validUtf8 gives UTF-8", repaired);
    if (valid) {
        fuzz::require(repaired == bytes, "validUtf8 keeps UTF-8", bytes);
        requireUtf8Kept(bytes);
    }
    return 0;
}
