#pragma once

#include "app/page_commands.h"
#include "net/curl_transfer.h"
#include "settings/harvest_settings.h"

namespace bm {

// Fetches the pages of the page commands through the program's own
// transfer, with the proxy of options.dat and the limits of brindlemark.ini,
// as a cycle would. Needs Qt's application: fetch() runs the event loop
// until its page has come.
class CommandFetcher final : public PageFetcher {
public:
    explicit CommandFetcher(const HarvestSettings& harvest);

    std::optional<CommandPage> fetch(const std::string& address, std::string& error) override;
    // What else a command fetches (a book's images) goes the same way.
    CurlTransfer& transfer() { return m_transfer; }

private:
    CurlTransfer m_transfer;
};

}  // namespace bm
