#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/story_decision.h"
#include "settings/site_catalogue.h"

namespace bm {

// How a cycle ended. Only Built and Undelivered mean a package was made.
enum class CycleResult {
    CheckFailed,  // a start-up check failed, or could not be made
    Refused,      // another cycle holds the data folder
    NoNews,       // no site yielded an address
    Stopped,      // the user pressed Stop, or closed the window
    Built,        // the package exists, and went wherever [Delivery] sends it
    Unbuilt,      // the build phase gave up
    Undelivered,  // the package exists, but a delivery asked for did not happen
};

// Where a failed step's report goes: the status line, and a message box
// when "Show error dialogs" is ticked.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // "An error occurred: <description> (-<number>)"
    virtual void errorReported(const std::string& reportText) = 0;
};

// What became of one document, in book order: index of total (from 1).
struct ArticleOutcome {
    int index = 0;
    int total = 0;
    std::string address;
    std::string title;
    // Why it made no record, when it made none.
    std::optional<std::string> failure;
    // What its text told, when it had one: kept, or left out as a story the
    // book holds already (the kept article's index is story.keptDocument + 1).
    StoryDecision story{};
    // The bytes of its text in the book source, and its pictures.
    std::size_t textBytes = 0;
    int images = 0;
    // Left out by its site's Include or Exclude once its page told its title.
    bool filteredOut = false;
};

// Where one article of a cycle stands, for the window's table.
enum class ArticleState {
    Waiting,    // found on an index page, not yet asked for
    Fetching,   // under way
    Done,       // in the book source
    Failed,     // gave no record; the detail says why
    Skipped,    // delivered in an earlier book
    SameStory,  // the same story as another article of this book
    LeftOut,    // its page's title put it out of its site's filters
};

// An article's state. Each address comes once per cycle: it is the
// article's identity.
struct ArticleProgress {
    std::string address;
    std::string site;  // the name of the site it was found on
    ArticleState state = ArticleState::Waiting;
    std::string detail;  // why it failed
    int sameAs = 0;      // SameStory: the book number (from 1) of the article it repeats
};

// What became of one site's index page or feed.
enum class SectionState { Read, Unchanged, Failed };

// A site's items its own settings left out (chosen, not lost), and its
// articles read from the feed's own text.
struct SiteTally {
    int byLimit = 0;    // past MaxArticles
    int byAge = 0;      // dated before the oldest day taken
    int byFilters = 0;  // by Include or Exclude
    int fromFeed = 0;

    friend bool operator==(const SiteTally&, const SiteTally&) = default;
};

struct SectionOutcome {
    std::string site;  // its name
    SectionState state = SectionState::Read;
    int links = 0;       // Read: the articles it added
    std::string reason;  // Failed: why
    SiteTally tally{};   // Read
};

// A site whose index page or feed gave nothing because it could not be had.
struct IndexFailure {
    std::string site;     // its name
    std::string address;  // the dated index address, when it could be made
    std::string reason;
};

// An image a kept article shows that stays out of the book.
struct DroppedImage {
    std::string image;    // its address
    std::string article;  // the address of the first article to show it
    std::string reason;
};

// The book a cycle made, or would have made.
struct CycleSummary {
    int articles = 0;       // records in the book source
    int sites = 0;          // sites those came from
    int images = 0;         // images the book shows
    int indexesFailed = 0;  // sites whose index could not be had
    int failed = 0;         // documents that gave no record
    int skipped = 0;        // articles left out as delivered before, by address or by text
    int merged = 0;         // articles left out as the same story as one in the book
    std::string package;    // the file the book went to (or would have)
    bool built = false;
    std::string mailedTo;  // the recipients, when the book was mailed
    std::string copiedTo;  // the copy in the reader's folder, when one was made
};

// What a cycle tells the window.
class CycleObserver : public ErrorReporter {
public:
    // A start-up check failed: message is for a box (exclamation) when error
    // dialogs are shown, status for the status line.
    virtual void startRefused(const std::string& message, const std::string& status) = 0;
    // Another cycle holds the data folder, so this one does not start. The
    // window always shows it in a box: nobody asked for a silent refusal.
    virtual void cycleRefused(const std::string& message) { statusChanged(message); }
    // The checks passed; the boxes show the dated title and output file
    // while the cycle runs.
    virtual void cycleRunning(const std::string& datedTitle,
                              const std::string& datedOutputFile) = 0;
    virtual void statusChanged(const std::string& text) = 0;
    // A fetch's state, narrated (the status line shows it as any status).
    virtual void transferStateChanged(const std::string& text) { statusChanged(text); }
    // The sites still to read, in order ("Sections left to download").
    virtual void sectionsChanged(const std::vector<QueueEntry>& left) = 0;
    // Addresses joined the end of "Documents left to download".
    virtual void documentsAdded(const std::vector<std::string>& addresses) = 0;
    // The first document of "Documents left to download" is done with.
    virtual void documentDone() = 0;
    // done of total documents are done with.
    virtual void progressChanged(int done, int total) = 0;
    virtual void articleDone(const ArticleOutcome&) {}
    virtual void indexFailed(const IndexFailure&) {}
    // Articles joined the cycle (Waiting), in book order.
    virtual void articlesFound(const std::vector<ArticleProgress>&) {}
    // An article found before moved on (or was skipped as delivered before).
    virtual void articleStateChanged(const ArticleProgress&) {}
    // A site's index page or feed is dealt with.
    virtual void sectionSettled(const SectionOutcome&) {}
    virtual void imageDropped(const DroppedImage&) {}
    // Said once the phases are over, before cycleFinished, by every cycle
    // that passed its checks.
    virtual void cycleSummary(const CycleSummary&) {}
    // The last word of a cycle: the window is to be idle again.
    virtual void cycleFinished(CycleResult result) = 0;
};

}  // namespace bm
