#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/article_keeper.h"
#include "engine/cycle_observer.h"
#include "story/story_sketch.h"
#include "settings/output_path.h"
#include "text/date_tokens.h"

namespace bm {

// An article left out as the same story as a kept one: the kept chapter
// names its site, linked to its address.
struct ReportedCopy {
    std::string site;
    std::string address;
    friend bool operator==(const ReportedCopy&, const ReportedCopy&) = default;
};

// One article as the book source holds it: its text lies in the book source
// file, at bodyOffset, bodyLength bytes long.
struct BookRecord {
    std::string site;     // the name of the site it was found on
    std::string address;  // where it was fetched from
    std::string title;
    std::string language;  // what the page names, may be empty
    std::uint64_t bodyOffset = 0;
    std::uint64_t bodyLength = 0;
    // The same story from other articles of the cycle, in book order.
    std::vector<ReportedCopy> alsoReportedBy{};
    // Its text's sketch, for the history.
    StorySketch storySketch{};
};

// What the build phase makes a book from, fixed when the cycle starts.
struct BookJob {
    std::string bookSourcePath;  // temp.dat
    std::string packagePath;     // where the book goes, dated
    // An earlier book at packagePath is replaced (in one step); else the
    // road must not replace anything there.
    bool replaceExisting = false;
    std::string title;  // the dated book title
    std::string signature;
    std::string converterPath;
    CivilDate date;
    // An unattended run gives up after this many attempts; the window's
    // run tries until Stop.
    bool unattended = false;
    int buildAttempts = 5;
    std::vector<std::string> sites;  // read, in order
    // The sites among them whose index page or feed could not be had.
    std::vector<IndexFailure> failedSites;
    std::vector<BookRecord> records;  // in the book source's order
};

enum class BuildOutcome {
    Built,    // the package exists
    Stopped,  // a stop test found Stop pressed
    Unbuilt,  // it gave up; it has said why
};

// The phase after the book source is written: makes the package. One road
// per kind of package.
class BuildPhase {
public:
    using Done = std::function<void(BuildOutcome)>;

    virtual ~BuildPhase() = default;
    // Whether this road needs the outside converter's location.
    virtual bool needsConverter() const = 0;
    // Builds; done is called once, from the event loop, never from inside
    // build(). Failed steps are reported to observer and the road goes on.
    virtual void build(const BookJob& job, CycleObserver& observer, Done done) = 0;
    // Stop was pressed: the road ends with Stopped at its next stop test.
    virtual void stop() = 0;
    // The program is ending: nothing more happens and done is not called.
    virtual void abandon() = 0;
    // What keeps the articles for this road while they are fetched; none
    // when the book source is all it reads.
    virtual ArticleKeeper* articleKeeper() { return nullptr; }
};

// The roads there are; the package path chooses.
struct BuildRoads {
    BuildPhase& converter;
    BuildPhase* epub = nullptr;  // none: every package goes to the converter

    BuildPhase& choose(const std::string& packagePath) const {
        return epub && isEpubPath(packagePath) ? *epub : converter;
    }
};

}  // namespace bm
