#include "net/update_check.h"

#include <cstdlib>

#include "text/failure.h"

#ifndef BM_UPDATE_URL
#define BM_UPDATE_URL "http://www.brindlemark.example"
#endif
#ifndef BM_SUPPORT_EMAIL
#define BM_SUPPORT_EMAIL "zarn@brindlemark.example"
#endif
#ifndef BM_VERSION_MAJOR
#define BM_VERSION_MAJOR 0
#define BM_VERSION_MINOR 0
#define BM_VERSION_PATCH 0
#endif

namespace bm {

namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string updateBaseUrl() {
    const char* overridden = std::getenv("BRINDLEMARK_UPDATE_URL");
    std::string base = overridden && *overridden ? overridden : BM_UPDATE_URL;
    // The paths below bring their own leading slash.
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string updateVersionFileUrl() {
    return updateBaseUrl() + "/zarn/current.txt";
}

std::string updateWebPageUrl() {
    return updateBaseUrl() + "/ZARN/";
}

std::string supportEmailAddress() {
    return BM_SUPPORT_EMAIL;
}

std::string remoteVersionText(std::string_view document) {
    std::string text;
    for (const std::size_t position : {0u, 2u, 4u}) {
        if (position > 0) text += '.';
        if (position < document.size()) text += lowerAscii(document[position]);
    }
    return text;
}

std::string localVersionText() {
    return std::to_string(BM_VERSION_MAJOR) + "." + std::to_string(BM_VERSION_MINOR) + "." +
           std::to_string(BM_VERSION_PATCH);
}

UpdateVerdict updateVerdict(std::string_view remote, std::string_view local) {
    // std::string_view compares like memcmp: by unsigned character code, and
    // a text that begins a longer one is the smaller.
    const int order = remote.compare(local);
    if (order > 0) {
        return {UpdateIcon::Information,
                "There is a newer version available online:\r" + updateWebPageUrl()};
    }
    if (order < 0) {
        return {UpdateIcon::Critical, "There is a version discrepancy: " + std::string(remote) +
                                          " vs. " + std::string(local) + "\rPlease contact " +
                                          supportEmailAddress()};
    }
    return {UpdateIcon::Information, "You already have the newest version."};
}

UpdateVerdict updateFailedVerdict(const Failure& failure) {
    return {UpdateIcon::Critical, "The check for a newer version could not be made:\r" +
                                      failure.description() + " (-" +
                                      std::to_string(failure.number()) + ")"};
}

UpdateVerdict updateVerdictOf(const FetchResult& fetched) {
    if (fetched.failure) return updateFailedVerdict(*fetched.failure);
    return updateVerdict(remoteVersionText(fetched.body), localVersionText());
}

Transfer::FetchId checkForUpdate(Transfer& transfer, std::function<void(UpdateVerdict)> done,
                                 Transfer::StateHandler states) {
    return transfer.start(
        {updateVersionFileUrl(), {}, {}},
        [done = std::move(done)](FetchResult fetched) { done(updateVerdictOf(fetched)); },
        std::move(states));
}

}  // namespace bm
