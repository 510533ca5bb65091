#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "net/transfer.h"

namespace bm {

// The icon the answer of an update check is shown with.
enum class UpdateIcon { Information, Critical };

struct UpdateVerdict {
    UpdateIcon icon = UpdateIcon::Information;
    std::string message;  // line breaks are a carriage return alone
};

// The maker's server: the build setting BM_UPDATE_URL, unless the
// environment variable BRINDLEMARK_UPDATE_URL names another.
std::string updateBaseUrl();
std::string updateVersionFileUrl();  // base + "/zarn/current.txt"
std::string updateWebPageUrl();      // base + "/ZARN/"
std::string supportEmailAddress();   // the build setting BM_SUPPORT_EMAIL

// Characters 1, 3 and 5 of the lower-cased document joined by "."; a
// position past the end contributes nothing ("1.2" gives "1.2.").
std::string remoteVersionText(std::string_view document);
// This program's major, minor and revision numbers joined by ".".
std::string localVersionText();

// Compares the two texts as texts, by character code.
UpdateVerdict updateVerdict(std::string_view remote, std::string_view local);
// The answer when the version file could not be fetched.
UpdateVerdict updateFailedVerdict(const Failure& failure);

// The answer for what the fetch of the version file gave.
UpdateVerdict updateVerdictOf(const FetchResult& fetched);

// Starts fetching the version file through the transfer (with whatever
// proxy settings it has); done gets the answer to show, a failed fetch
// updateFailedVerdict. The caller disables and enables its controls and
// sets the status line.
Transfer::FetchId checkForUpdate(Transfer& transfer, std::function<void(UpdateVerdict)> done,
                                 Transfer::StateHandler states = {});

}  // namespace bm
