/*
 * Supplies the pieces of the one-article book as ArticleBookParts: a factory for an offscreen
 * QtGui application, and a writer that builds the EPUB with ArticleBook, waiting in the Qt event
 * loop until its completion callback quits it.
 */
#include "app/article_book_parts.h"

#include <QGuiApplication>
#include <iostream>
#include <optional>

#include "engine/clock.h"
#include "engine/status_log.h"
#include "epub/article_book.h"
#include "harvest/page_reading.h"
#include "net/curl_transfer.h"
#include "settings/ini_settings.h"

namespace bm {

namespace {

// The platform is set before construction; the caller owns the application and must keep argc and
// argv alive as long as it.
std::unique_ptr<QCoreApplication> offscreenApplication(int& argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

bool writeArticleBook(const ArticleText& read, const std::string& address, const std::string& path,
                      CurlTransfer& transfer, const IniSettings& settings) {
    // The lines a cycle's log would hold, beside the book's own output.
    StatusLog log(std::cerr, false);
    ArticleBook book(transfer, settings.images, settings.harvest.connections, log);
    // Empty until the callback runs, then holding either the failure or nothing for success.
    std::optional<std::optional<Failure>> written;
    book.write(read.article, address, read.title.value_or(""), SystemClock().today(), path,
               [&](std::optional<Failure> failure) {
                   written = std::move(failure);
                   QCoreApplication::quit();
               });
    if (!written) QCoreApplication::exec();
    if (*written) std::cerr << "brindlemark: " << (*written)->description() << '\n';
    return !*written;
}

}  // namespace

ArticleBookParts articleBookParts() {
    return {offscreenApplication, writeArticleBook};
}

}  // namespace bm
