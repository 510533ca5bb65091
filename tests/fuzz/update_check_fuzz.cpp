// The update check over any version file: the version text is characters
// 1, 3 and 5, lower-cased, joined by "."; the answer follows the order of
// the texts by character code.
#include <algorithm>

#include "fuzz_checks.h"
#include "net/update_check.h"

namespace {

// Rebuilds the version text on its own terms: bytes 0, 2 and 4, with only ASCII A-Z lower-cased,
// joined by dots. A missing byte gives an empty piece, so "1A2" gives "1.2." and an empty file
// gives "..".
std::string expectedVersionText(std::string_view document) {
    const auto at = [&](std::size_t i) -> std::string {
        if (i >= document.size()) return "";
        const char c = document[i];
        return std::string(1, c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    };
    return at(0) + "." + at(2) + "." + at(4);
}

// Bytes compare as unsigned, so bytes from 0x80 up sort after ASCII, where a signed char would put
// them before "0". A proper prefix sorts first, so "1.2." is less than "1.2.0".
bool lessByCode(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

void requireVerdict(std::string_view remote, std::string_view local) {
    using namespace bm;
    const UpdateVerdict verdict = updateVerdict(remote, local);
    fuzz::require(!verdict.message.empty(), "an update verdict says something", remote);
    const bool older = lessByCode(remote, local);
    // The critical icon must show exactly when remote sorts strictly before local; an equal or
    // later remote text must not get it.
    fuzz::require((verdict.icon == UpdateIcon::Critical) == older,
                  "only an older remote version is a discrepancy", remote);
    if (remote == local)
        fuzz::require(verdict.message == "You already have the newest version.",
                      "the same version is the newest", remote);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    const std::string_view document = fuzz::bytesOf(data, size);
    const std::string remote = remoteVersionText(document);
    fuzz::require(remote == expectedVersionText(document), "the version text is characters 1, 3, 5",
                  remote);
    requireVerdict(remote, localVersionText());
    // Besides the program's own version, a fixed "1.2.0" and the remote text itself are tried, so
    // the equal case is always exercised.
    requireVerdict(remote, "1.2.0");
    requireVerdict(remote, remote);

    // A fetch with status 200 and the document as its body must give the same message as judging
    // the parsed text directly against the local version.
    FetchResult fetched;
    fetched.body = std::string(document);
    fetched.status = 200;
    const UpdateVerdict verdict = updateVerdictOf(fetched);
    fuzz::require(verdict.message == updateVerdict(remote, localVersionText()).message,
                  "a fetched version file is judged by its version text", remote);
    return 0;
}
