/*
 * Runs the EPUB phase of a build. build() waits, through event-loop turns, for the gathering to
 * settle, and then write() turns the job into an EpubBook and writes it. The done callback is kept
 * in m_done and called at most once, by write() or stop(); abandon() clears it without calling it.
 * bookOf copies the job's records and failed sites into the book, and BookSourceArticles rereads
 * article texts from the book source file when the gathering did not keep them all.
 */
#include "epub/epub_builder.h"

#include <fstream>
#include <map>
#include <utility>

#include "engine/error_policy.h"
#include "epub/epub_writer.h"
#include "text/failure.h"

namespace bm {

namespace {

// Copies each record's site, address, title and reported copies; each failed site becomes a Site
// omission with its reason.
EpubBook bookOf(const BookJob& job) {
    EpubBook book;
    book.title = job.title;
    book.date = job.date;
    book.language = EpubBuilder::bookLanguage(job.records);
    book.description = "Created on " + monthDayYear(job.date);
    book.replaceExisting = job.replaceExisting;
    for (const BookRecord& record : job.records) {
        EpubArticle& article =
            book.articles.emplace_back(EpubArticle{record.site, record.address, record.title, {}});
        for (const ReportedCopy& copy : record.alsoReportedBy)
            article.alsoReportedBy.push_back({copy.site, copy.address});
    }
    for (const IndexFailure& site : job.failedSites)
        book.omissions.push_back({OmissionKind::Site, site.site, site.address, site.reason});
    return book;
}

// Reads the articles' texts from the book source, in order, as articles of
// paragraphs: the book source holds plain text only.
class BookSourceArticles {
public:
    BookSourceArticles(const std::string& path, const std::vector<BookRecord>& records)
        : m_path(path), m_in(path, std::ios::binary), m_records(records) {}

    Article operator()(std::size_t index) {
        // at() throws for an index past the records rather than reading past them.
        const BookRecord& record = m_records.at(index);
        // Each record gives its text's byte offset and length in the file; a short read is a file
        // I/O failure.
        std::string body(record.bodyLength, '\0');
        m_in.seekg(static_cast<std::streamoff>(record.bodyOffset));
        if (!m_in.read(body.data(), static_cast<std::streamsize>(body.size())))
            throw Failure(failure::kFileIo, "Cannot read the book source " + m_path);
        return articleFromPlainText(body);
    }

private:
    std::string m_path;
    std::ifstream m_in;
    const std::vector<BookRecord>& m_records;
};

}  // namespace

std::string EpubBuilder::bookLanguage(const std::vector<BookRecord>& records) {
    std::map<std::string, int> counts;
    std::string best;
    int most = 0;
    for (const BookRecord& record : records) {
        // Records with no language do not count; if none has one, best stays empty and the book is
        // "en".
        if (record.language.empty()) continue;
        // For fr, de, de, fr: de is first to reach 2, so the last fr only ties it and de stays
        // best.
        const int count = ++counts[record.language];
        // The first to reach a count keeps a tie.
        if (count > most) {
            most = count;
            best = record.language;
        }
    }
    return best.empty() ? "en" : best;
}

void EpubBuilder::build(const BookJob& job, CycleObserver& observer, Done done) {
    m_done = std::move(done);
    // From the event loop: done never comes from inside build().
    m_call = m_clock.callAfter(0, [this, job, &observer] {
        // Each lambda holds its own copy of job, so the caller's job may go; observer is held by
        // reference and must outlive the build.
        m_gathering.whenSettled([this, job, &observer] {
            // The write is put off to the event loop again rather than run from inside the settled
            // callback.
            m_call = m_clock.callAfter(0, [this, job, &observer] { write(job, observer); });
        });
    });
}

void EpubBuilder::write(const BookJob& job, CycleObserver& observer) {
    observer.statusChanged("Writing the book " + job.packagePath + "...");
    ErrorPolicy policy(observer);
    // written is false when the run does not succeed; the gathering is released and done is called
    // either way.
    const bool written = policy.run([&] {
        EpubBook book = bookOf(job);
        m_gathering.fillBook(book);
        EpubSources sources = m_gathering.sources();
        // Articles not all kept (a spool that failed): the book source has them all.
        BookSourceArticles plain(job.bookSourcePath, job.records);
        if (m_gathering.articles() != job.records.size()) sources.article = std::ref(plain);
        writeEpub(job.packagePath, book, sources);
    });
    m_gathering.release();
    // exchange empties m_done before the call, so a stop() made from inside done finds nothing
    // left to report.
    if (Done done = std::exchange(m_done, nullptr))
        done(written ? BuildOutcome::Built : BuildOutcome::Unbuilt);
}

void EpubBuilder::stop() {
    if (!m_done) return;
    m_gathering.stop();
    // As in build(), the Stopped outcome comes from the event loop, never from inside stop().
    m_call = m_clock.callAfter(0, [this] {
        if (Done done = std::exchange(m_done, nullptr)) done(BuildOutcome::Stopped);
    });
}

void EpubBuilder::abandon() {
    m_call.reset();
    // m_done is cleared without being called, so no outcome is reported after abandon.
    m_done = nullptr;
    m_gathering.stop();
}

}  // namespace bm
