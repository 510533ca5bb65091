#pragma once

#include <functional>
#include <optional>
#include <string>

#include "text/failure.h"

namespace bm {

// Where the mail server's password is kept, as the window stores and
// forgets it. The controller knows the keyring only through this, so that
// the program itself links neither QtKeychain nor D-Bus.
class MailKeyring {
public:
    // Called once, from the event loop; no failure when it was done.
    using Done = std::function<void(std::optional<Failure>)>;

    virtual ~MailKeyring() = default;

    // Stores (replaces) the password of user at server ("host:port" as the
    // SmtpServer setting holds it); the caller wipes its own copy.
    virtual void store(const std::string& user, const std::string& server,
                       const std::string& password, Done done) = 0;
    // Removes it; one that is not there counts as removed.
    virtual void forget(const std::string& user, const std::string& server, Done done) = 0;
};

}  // namespace bm
