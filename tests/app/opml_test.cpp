// An OPML file brings into the catalogue only what the catalogue dialog would
// take, and its size bounds the work of reading it: anything else refuses the
// whole file in one line and leaves the catalogue as it was.
#include "app/opml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/site_texts.h"
#include "text/failure.h"

namespace bm {
namespace {

std::string opml(const std::string& doctype, const std::string& outlines) {
    return "<?xml version=\"1.0\"?>\n" + doctype + "<opml version=\"2.0\">\n<body>\n" + outlines +
           "</body>\n</opml>\n";
}

// Builds one self-closing outline whose mask attribute sits in the b: namespace, declared on the
// element itself. The default empty mask is still written, as an empty attribute.
std::string outline(const std::string& text, const std::string& address,
                    const std::string& mask = "") {
    return "<outline text=\"" + text + "\" xmlUrl=\"" + address + "\" b:mask=\"" + mask +
           "\" xmlns:b=\"" + kOpmlNamespace + "\"/>\n";
}

// Holds one row, so each test can compare the catalogue's rows with it afterwards. In the
// numbering test, the imported names collide with this row.
const SiteCatalogue kBefore = [] {
    SiteCatalogue catalogue;
    catalogue.rows = {{"Harbour", "http://h.example/", "http://h.example/news/"}};
    return catalogue;
}();

// Every case puts a valid outline before the bad one, so an unchanged catalogue at the end shows
// that the good row was not kept either.
TEST(OpmlRefusal, WhatTheDialogWouldNotTakeRefusesTheFileInOneLine) {
    const std::string good = outline("Port", "http://p.example/rss");
    // One character over the name limit, which the expected message gives as 200.
    const std::string longName(kSiteNameMaxCharacters + 1, 'n');
    const std::string longPath(kSiteAddressMaxCharacters, 'a');
    struct Case {
        std::string what;
        std::string document;
        std::string reason;  // the refusal after "f.opml, line N: "
        // The file line the message must name: 2 for a one-line doctype, 3 when the entity sits on
        // the doctype's second line, and 5 for the second outline after an empty doctype
        // (declaration, opml, body, good outline, bad outline).
        int line;
    };
    const std::vector<Case> cases = {
        {"an internal entity used in a name",
         opml("<!DOCTYPE opml [<!ENTITY big \"ten bytes.\">]>\n",
              good + outline("&big;", "http://e/")),
         "an OPML file may not declare entities (it declares \"big\")", 2},
        {"an entity declared and never used",
         opml("<!DOCTYPE opml [\n<!ENTITY unused \"x\">\n]>\n", good),
         "an OPML file may not declare entities (it declares \"unused\")", 3},
        {"a parameter entity", opml("<!DOCTYPE opml [<!ENTITY % p \"\">]>\n", good),
         "an OPML file may not declare entities (it declares \"p\")", 2},
        {"a name longer than the dialog takes", opml("", good + outline(longName, "http://l/")),
         "The shortcut name may not be longer than 200 characters.", 5},
        {"an address longer than the dialog takes",
         opml("", good + outline("Long", "http://l.example/" + longPath)),
         "The site index URL may not be longer than 2000 characters.", 5},
        {"a mask longer than the dialog takes",
         opml("", good + outline("Long", "http://l.example/", "http://l.example/" + longPath)),
         "The news mask may not be longer than 2000 characters.", 5},
        {"a name with a tab", opml("", good + outline("Tab&#9;bed", "http://t/")),
         "The shortcut name may not hold a tab, a line break or another control character.", 5},
        {"a name with a line break", opml("", good + outline("Two&#10;lines", "http://t/")),
         "The shortcut name may not hold a tab, a line break or another control character.", 5},
        {"a mask with a carriage return",
         opml("", good + outline("Mask", "http://t/", "http://t/&#13;x/")),
         "The news mask may not hold a tab, a line break or another control character.", 5},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        SiteCatalogue catalogue = kBefore;
        try {
            importOpml(test.document, "f.opml", catalogue);
            ADD_FAILURE() << "imported";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), failure::kRefused);
            EXPECT_EQ(failure.description(),
                      "f.opml, line " + std::to_string(test.line) + ": " + test.reason);
        }
        // Checked after either branch, so a case that wrongly imports also shows what it added.
        EXPECT_EQ(catalogue.rows, kBefore.rows);
    }
}

// The file of the report: one entity of 10 KB used 2,000 times in a name.
TEST(OpmlRefusal, AManyTimesUsedEntityIsRefusedBeforeItIsExpanded) {
    std::string uses;
    // Expanded, 2,000 uses of a 10,000-byte entity would make a 20,000,000-byte name. The test
    // asks only that a Failure is thrown and the rows stay as they were.
    for (int i = 0; i < 2000; ++i) uses += "&e;";
    const std::string document =
        opml("<!DOCTYPE opml [<!ENTITY e \"" + std::string(10'000, 'x') + "\">]>\n",
             outline(uses, "http://e.example/"));
    SiteCatalogue catalogue = kBefore;
    EXPECT_THROW(importOpml(document, "f.opml", catalogue), Failure);
    EXPECT_EQ(catalogue.rows, kBefore.rows);
}

TEST(OpmlImport, AnAddressWithBlanksInsideIsTakenAsACycleFetchesIt) {
    SiteCatalogue catalogue = kBefore;
    // The first address holds a blank, and the test expects it stored with the blank written as
    // %20. The second outline, already written that way, is then counted as already there rather
    // than added.
    const OpmlImport imported =
        importOpml(opml("", outline("Spaced", "http://s.example/my feed.xml") +
                                outline("Again", "http://s.example/my%20feed.xml")),
                   "f.opml", catalogue);
    EXPECT_EQ(imported.added, std::vector<std::string>{"Spaced"});
    EXPECT_EQ(imported.alreadyThere, 1);
    ASSERT_EQ(catalogue.rows.size(), 2u);
    EXPECT_EQ(catalogue.rows[1].indexUrl, "http://s.example/my%20feed.xml");
}

TEST(OpmlImport, OneNameManyTimesOverIsNumberedInFileOrder) {
    std::string outlines;
    for (int i = 0; i < 4; ++i)
        outlines += outline("Harbour", "http://h" + std::to_string(i) + "/");
    SiteCatalogue catalogue = kBefore;
    const OpmlImport imported = importOpml(opml("", outlines), "f.opml", catalogue);
    // The catalogue already holds "Harbour", so the four outlines get the suffixes (2) to (5) in
    // the order they appear in the file.
    EXPECT_EQ(imported.added, (std::vector<std::string>{"Harbour (2)", "Harbour (3)", "Harbour (4)",
                                                        "Harbour (5)"}));
}

}  // namespace
}  // namespace bm
