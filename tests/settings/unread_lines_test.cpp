// A line of a data file that cannot be read is reported with its file and
// line, and a save writes it back where it stood, whatever else changed.
#include "settings/unread_lines.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "settings/catalogue_editor.h"
#include "settings/catalogue_files.h"
#include "settings/delivery_history.h"
#include "settings/index_validators.h"
#include "settings/whole_file.h"

namespace bm {
namespace {

std::vector<std::string> reportsOf(const char* fileName, const std::vector<UnreadLines>& lines) {
    std::vector<std::string> reports;
    for (const UnreadLines& unread : lines) reports.push_back(unreadReport(fileName, unread));
    return reports;
}

// news.txt and user.txt as the catalogue dialog meets them: loaded, edited,
// written by OK.
std::vector<std::string> editCatalogue(const std::string& folder,
                                       const std::function<void(CatalogueEditor&)>& edit) {
    SiteCatalogue catalogue;
    CatalogueEditor editor(catalogue, folder);
    // The reports are taken right after loading and before the edit, so they tell what was met in
    // the files, not what the edit left.
    editor.formLoad();
    const std::vector<std::string> reports = unreadReports(catalogue);
    edit(editor);
    // The case fails if accept returns true; the file bytes the caller checks afterwards are the
    // ones this call leaves on disk.
    EXPECT_FALSE(editor.accept());
    return reports;
}

// history.txt as a cycle meets it: loaded on 5 March 2001, two articles
// delivered, saved.
std::vector<std::string> deliver(const std::string& folder) {
    const std::string path = folder + "/history.txt";
    // The expected bytes keep both the 2001-03-04 and 2001-03-05 lines, so loading on this date
    // drops neither of them.
    DeliveryHistory history = DeliveryHistory::load(path, {2001, 3, 5}, 30);
    // The added address comes out as the last line, dated 2001-03-05, after every kept line, read
    // or not.
    history.add({"http://a/3"}, {2001, 3, 5});
    history.save(path);
    return reportsOf("history.txt", history.unreadLines());
}

// validators.txt as a cycle meets it: loaded, two index pages answered.
std::vector<std::string> answer(const std::string& folder) {
    const std::string path = folder + "/validators.txt";
    IndexValidatorsFile file = loadIndexValidators(path);
    file.validators["http://b/"] = {"\"b\"", ""};
    file.validators["http://d/"] = {"", "Mon, 05 Mar 2001 06:00:00 GMT"};
    // The unread lines go to the save with their anchors, so each one can be written back at the
    // spot it held.
    saveIndexValidators(path, file.validators, file.unread);
    std::vector<UnreadLines> lines;
    // Only the UnreadLines inside each anchored line feed the reports.
    for (const AnchoredUnreadLine& line : file.unread) lines.push_back(line.unread);
    return reportsOf("validators.txt", lines);
}

// Three sites, North, East and West, each as three CRLF lines: name, address and news mask.
const char* const kRows =
    "North\r\nhttp://n/\r\nn/\r\nEast\r\nhttp://e/\r\ne/\r\nWest\r\nhttp://w/\r\nw/\r\n";

// bytes is written to file, then loadEditSave runs; reports is what it must return and written is
// what file must hold afterwards.
struct Case {
    const char* file;
    std::string bytes;
    std::function<std::vector<std::string>(const std::string& folder)> loadEditSave;
    std::vector<std::string> reports;
    std::string written;
};

TEST(UnreadLines, AreReportedWithFileAndLineAndWrittenBackWhereTheyStood) {
    const std::vector<Case> cases = {
        {"news.txt",
         "North\r\nhttp://n/\r\nn/\r\nEast\r\nhttp://e/\r\ne/\r\nSouth\r\n\"http://s/\"x\r\n",
         [](const std::string& folder) {
             return editCatalogue(folder, [](CatalogueEditor& editor) {
                 editor.removeSite("North");
                 editor.addSite({"West", "http://w/", "w/"});
             });
         },
         {"news.txt, line 7 cannot be read (a site without its news mask); it is kept as it "
          "stands."},
         "East\r\nhttp://e/\r\ne/\r\nWest\r\nhttp://w/\r\nw/\r\nSouth\r\n\"http://s/\"x\r\n"},
        {"user.txt",
         "North\r\nGhost\r\nEast\r\nWest\r\n\"Gone, too\"\r\n",
         [](const std::string& folder) {
             writeFilesWhole({{folder + "/news.txt", kRows}});
             return editCatalogue(folder, [](CatalogueEditor& editor) {
                 editor.unqueueSite("North");
                 editor.queueSite("North");
             });
         },
         {"user.txt, line 2 cannot be read (no site of the catalogue is named \"Ghost\"); it is "
          "kept as it stands.",
          "user.txt, line 5 cannot be read (no site of the catalogue is named \"Gone, too\"); "
          "it is kept as it stands."},
         "Ghost\r\nEast\r\nWest\r\nNorth\r\n\"Gone, too\"\r\n"},
        {"history.txt",
         "2001-03-04 http://a/1\r\n2001-3-4 http://a/short-date\r\n\r\n2001-03-05 http://a/2\n",
         deliver,
         {"history.txt, line 2 cannot be read (not \"YYYY-MM-DD address\"); it is kept as it "
          "stands."},
         "2001-03-04 http://a/1\r\n2001-3-4 http://a/short-date\r\n2001-03-05 http://a/2\r\n"
         "2001-03-05 http://a/3\r\n"},
        {"validators.txt",
         "\tno address\t\r\nhttp://a/\t\"a\"\t\r\nhttp://c/ no tabs\r\n",
         answer,
         {"validators.txt, line 1 cannot be read (not \"address TAB ETag TAB Last-Modified\"); "
          "it is kept as it stands.",
          "validators.txt, line 3 cannot be read (not \"address TAB ETag TAB Last-Modified\"); "
          "it is kept as it stands."},
         "\tno address\t\r\nhttp://a/\t\"a\"\t\r\nhttp://c/ no tabs\r\nhttp://b/\t\"b\"\t\r\n"
         "http://d/\t\tMon, 05 Mar 2001 06:00:00 GMT\r\n"},
    };
    // Each case gets its own empty folder, so no file of one case is seen by another.
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        writeFilesWhole({{folder + "/" + c.file, c.bytes}});
        EXPECT_EQ(c.loadEditSave(folder), c.reports) << c.file;
        EXPECT_EQ(readWholeFile(folder + "/" + c.file), c.written) << c.file;
    }
}

// Ghost is unknown when loaded, then its site is added and queued: it must be written once, in its
// queued place after North, and not also kept as an unread first line.
TEST(UnreadLines, ANameWhoseSiteCameBackAndWasQueuedIsWrittenOnce) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    writeFilesWhole({{folder + "/news.txt", kRows}, {folder + "/user.txt", "Ghost\r\nNorth\r\n"}});
    editCatalogue(folder, [](CatalogueEditor& editor) {
        editor.addSite({"Ghost", "http://g/", "g/"});
        editor.queueSite("Ghost");
    });
    EXPECT_EQ(readWholeFile(folder + "/user.txt"), "North\r\nGhost\r\n");
}

// A file of many bad lines: a count with the first line, then the first
// few in full; every file tells them the same way.
TEST(UnreadLines, ManyAreToldAsACountWithTheFirstFewInFull) {
    const auto lines = [](int count) {
        std::vector<UnreadLines> unread;
        for (int line = 1; line <= count; ++line)
            unread.push_back({line * 2, {"x"}, "not \"YYYY-MM-DD address\""});
        return unread;
    };
    const auto full = [](int line) {
        return "history.txt, line " + std::to_string(line) +
               " cannot be read (not \"YYYY-MM-DD address\"); it is kept as it stands.";
    };
    struct Case {
        int count;
        std::vector<std::string> reports;
    };
    // Up to three lines give one full report each; from four on, a summary with the count and the
    // first line comes first, then only the first three in full, so a million lines still give
    // four reports.
    const std::vector<Case> cases = {
        {0, {}},
        {1, {full(2)}},
        {3, {full(2), full(4), full(6)}},
        {4,
         {"history.txt: 4 lines cannot be read, the first at line 2; they are kept as they stand.",
          full(2), full(4), full(6)}},
        {1'000'000,
         {"history.txt: 1000000 lines cannot be read, the first at line 2; they are kept as they "
          "stand.",
          full(2), full(4), full(6)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unreadReports("history.txt", lines(c.count)), c.reports) << c.count;
}

TEST(UnreadLines, ManyUnknownNamesOfTheQueueAreToldAsACount) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::string queue = "North\r\n";
    for (int ghost = 0; ghost < 500; ++ghost) queue += "Ghost " + std::to_string(ghost) + "\r\n";
    writeFilesWhole({{folder + "/news.txt", kRows}, {folder + "/user.txt", queue}});
    const std::vector<std::string> reports = editCatalogue(folder, [](CatalogueEditor&) {});
    // Four reports: the summary and the first three lines in full.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0],
              "user.txt: 500 lines cannot be read, the first at line 2; they are kept as they "
              "stand.");
    // With no edit at all, the file comes back byte for byte, unknown names included.
    EXPECT_EQ(readWholeFile(folder + "/user.txt"), queue);
}

TEST(UnreadLines, LinesAreNumberedFromOneWhateverTheirEnds) {
    std::vector<std::pair<int, std::string>> lines;
    // CRLF and LF both end a line, an empty line between two ends gets its own number, and a last
    // line with no end is still counted.
    forEachLine("a\r\nb\nc\r\n\r\nd", [&](int number, std::string_view line) {
        lines.emplace_back(number, std::string(line));
    });
    const std::vector<std::pair<int, std::string>> expected{
        {1, "a"}, {2, "b"}, {3, "c"}, {4, ""}, {5, "d"}};
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace bm
