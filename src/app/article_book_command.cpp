/*
 * Runs the one-article book command: it starts an offscreen QtGui application, builds a fetcher
 * from the harvest settings in the data folder, and hands runPageCommand a writer that turns the
 * read article into an EPUB with ArticleBook. writeArticleBook turns ArticleBook's completion
 * callback into a plain result by running the Qt event loop until the callback quits it, then
 * reports any failure on standard error.
 */
#include "app/article_book_command.h"

#include <QGuiApplication>
#include <iostream>
#include <optional>

#include "app/command_fetcher.h"
#include "app/page_commands.h"
#include "engine/clock.h"
#include "engine/status_log.h"
#include "epub/article_book.h"
#include "harvest/page_reading.h"
#include "settings/data_folder.h"
#include "settings/ini_settings.h"

namespace bm {

namespace {

bool writeArticleBook(const ArticleText& read, const std::string& address,
                      const std::optional<AddressOrigin>& ledFrom, const std::string& path,
                      CurlTransfer& transfer, const IniSettings& settings) {
    // The lines a cycle's log would hold, beside the book's own output.
    StatusLog log(std::cerr, false);
    ArticleBook book(transfer, settings.images, settings.harvest.connections, log);
    // Outer empty: the book has not finished; inner empty: it succeeded; inner Failure: it failed.
    std::optional<std::optional<Failure>> written;
    book.write(read.article, address, ledFrom, read.title.value_or(""), SystemClock().today(), path,
               [&](std::optional<Failure> failure) {
                   written = std::move(failure);
                   QCoreApplication::quit();
               });
    // The event loop runs only if the callback has not already fired, since quit called before
    // exec would not stop a loop started afterwards.
    if (!written) QCoreApplication::exec();
    if (*written) std::cerr << "brindlemark: " << (*written)->description() << '\n';
    return !*written;
}

}  // namespace

int runArticleBookCommand(const CommandLine& line) {
    // QGuiApplication keeps a reference to argc and the argv pointers, so both live on this frame
    // for the application's whole lifetime.
    int argc = 1;
    char program[] = "brindlemark";
    char* argv[] = {program, nullptr};
    // Set before the application is built, since it picks its platform at construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // A book fetches its images, whatever its page came from.
    CommandFetcher fetcher(loadIniSettings(dataFile(kHarvestSettingsFileName)).settings.harvest);
    const ArticleBookParts book{[&](const ArticleText& read, const std::string& address,
                                    const std::optional<AddressOrigin>& ledFrom,
                                    const std::string& path, const IniSettings& settings) {
        return writeArticleBook(read, address, ledFrom, path, fetcher.transfer(), settings);
    }};
    return runPageCommand(line, &fetcher, &book);
}

}  // namespace bm
