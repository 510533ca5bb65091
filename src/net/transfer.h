#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/address_kind.h"
#include "text/failure.h"

namespace bm {

class CookieFile;

// One fetch to make.
struct FetchRequest {
    std::string url;
    // Conditional request validators, sent when not empty.
    std::string ifNoneMatch;
    std::string ifModifiedSince;
    // A body larger than this fails as soon as it passes it (an image, say);
    // never more than the transfer's own limit.
    std::optional<std::int64_t> maxBodyBytes = std::nullopt;
    // The origin of the fetch of the page or feed that named this address:
    // what that page may lead to, this fetch may reach. None: the address
    // was given by the user, and begins a chain of its own.
    std::optional<AddressOrigin> ledFrom = std::nullopt;
    // The cookies of the site the fetch is for; each request of the fetch
    // (each redirect) carries those of them that belong to its address.
    std::shared_ptr<const CookieFile> cookies = nullptr;
};

// What a fetch gave.
struct FetchResult {
    std::string body;         // as the server sent it, content coding undone
    std::string finalUrl;     // after redirects; links on the page resolve against it
    std::string contentType;  // of the final response
    std::string etag;
    std::string lastModified;
    long status = 0;                 // of the final response; 0 when none came
    std::optional<Failure> failure;  // set when the fetch failed; body is then empty
    // Where the fetch's chain began (its ledFrom, else its first request);
    // what the page names is fetched with this as its ledFrom. None when
    // no request went out.
    std::optional<AddressOrigin> origin;

    bool ok() const { return !failure; }
    // 304: the page has not changed since the validators of the request.
    bool notModified() const { return !failure && status == 304; }
};

// The web transfer as the cycle, the update check and the window see it:
// many fetches at once, each completing through its own callback, on the
// thread that started it, from the event loop. A callback is never called
// from inside start() or cancel().
class Transfer {
public:
    using FetchId = std::uint64_t;
    using Done = std::function<void(FetchResult)>;
    // A fetch's state code and the host (":port" when the address names
    // one) of its current request.
    using StateHandler = std::function<void(int state, const std::string& host)>;

    // State codes, in fetch order.
    enum State {
        LookingUp = 1,
        HostFound = 2,
        Connecting = 3,
        Connected = 4,
        Sending = 5,
        RequestSent = 6,
        Receiving = 7,
        ResponseReceived = 8,
        Disconnecting = 9,
        Disconnected = 10,
        Error = 11,
        Complete = 12,
    };
    enum AccessMode { DefaultAccess = 0, Direct = 1, NamedProxy = 2 };

    virtual ~Transfer() = default;

    // Starts a fetch; done is called once, when it has ended, unless the
    // fetch is cancelled first. A status of 400 or more counts as a failure.
    virtual FetchId start(const FetchRequest& request, Done done, StateHandler states = {}) = 0;
    // Ends a fetch at once; its callbacks are never called again. Unknown or
    // finished ids are ignored.
    virtual void cancel(FetchId id) = 0;

    virtual void setProxyName(const std::string& hostPort) = 0;
    virtual std::string proxyName() const = 0;
    // Applies to the fetches started after it.
    virtual void setAccessMode(int mode) = 0;
    virtual int accessMode() const = 0;
};

}  // namespace bm
