#pragma once

#include <functional>
#include <optional>
#include <string>

#include "text/failure.h"

namespace bm {

// A password as a source gave it, or why there is none. The password is
// kept in memory only, never written, logged or put in a failure.
struct PasswordResult {
    std::string password;
    std::optional<Failure> failure;

    bool ok() const { return !failure; }
};

using PasswordDone = std::function<void(PasswordResult)>;

// Overwrites the bytes of a password before its memory is let go.
void wipePassword(std::string& password);

}  // namespace bm
