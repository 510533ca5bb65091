/*
 * Fetches single pages for the page commands synchronously over one CurlTransfer. The constructor
 * applies the harvest limits and, when options.dat asks for it, the named proxy; an unreadable
 * options file leaves the default access. fetch() starts the transfer and runs Qt's event loop
 * until the transfer's callback quits it.
 */
#include "app/command_fetcher.h"

#include <QCoreApplication>
#include <utility>

#include "app/transfer_setup.h"
#include "settings/data_folder.h"
#include "settings/options_file.h"

namespace bm {

CommandFetcher::CommandFetcher(const HarvestSettings& harvest) {
    applyHarvestSettings(m_transfer, harvest);
    Options options;
    try {
        loadOptions(options, dataFile(kOptionsFileName));
    } catch (const Failure&) {
        // Without readable settings the fetch goes the default way.
    }
    if (options.useProxy) {
        m_transfer.setProxyName(options.proxyServer);
        m_transfer.setAccessMode(Transfer::NamedProxy);
    }
}

std::optional<CommandPage> CommandFetcher::fetch(const std::string& address, std::string& error) {
    std::optional<FetchResult> fetched;
    // The callback stores the result and quits the loop that exec() below runs, so fetch() blocks
    // until the transfer reports.
    m_transfer.start({address, {}, {}}, [&](FetchResult result) {
        fetched = std::move(result);
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    // Dereferences the result that the callback stored before the loop was quit.
    if (fetched->failure) {
        error = fetched->failure->description();
        return std::nullopt;
    }
    return CommandPage{std::move(fetched->body), fetched->contentType, fetched->finalUrl,
                       fetched->origin};
}

}  // namespace bm
