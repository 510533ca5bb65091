// An article page as a user hands it over (--article --epub): read as a
// cycle reads it, its image fetched, and written as a one-article book.
#include <gtest/gtest.h>

#include <optional>

#include "epub/article_book.h"
#include "epub_reading.h"
#include "harvest/page_reading.h"
#include "sample_pictures.h"
#include "support/event_loop_wait.h"
#include "support/fake_transfer.h"
#include "support/recording_observer.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

using Texts = std::vector<std::string>;

const std::string kAddress = "http://harbour.test/2024/05/06/works.html";
// The relative src /images/quay.jpg resolved against kAddress; the fake transfer serves the
// picture under this address.
const std::string kQuayImage = "http://harbour.test/images/quay.jpg";

const std::string kHarbourPage = R"(<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Harbour works begin | The Harbour Post</title></head>
<body>
<nav><a href="/">Home</a> <a href="/about.html">About</a></nav>
<article>
  <h1>Harbour works begin</h1>
  <p>Work on the north quay began on <em>Monday</em>, the
  <a href="/harbour/office.html">harbour office</a> said.</p>
  <figure>
    <img src="/images/quay.jpg" alt="The north quay">
    <figcaption>The north quay before the works.</figcaption>
  </figure>
  <h2>What changes</h2>
  <p>The quay will be raised by forty centimetres over two summers.</p>
  <h3>For boat owners</h3>
  <ul><li>Moorings move to the south pier.</li><li>The slipway stays open.</li></ul>
  <ol><li>Register your boat.</li><li>Collect a new berth number.</li></ol>
  <blockquote><p>We have waited twenty years for this.</p></blockquote>
  <pre>Office hours: 8:00-12:00</pre>
  <table>
    <tr><th>Phase</th><th>Months</th></tr>
    <tr><td>North quay</td><td>May to September</td></tr>
  </table>
  <p>The works end in the autumn of next year.</p>
</article>
</body>
</html>
)";

// The texts (or the attribute's values) of the elements called child whose
// parent is called parent ("ul/li").
Texts underParent(const std::vector<XmlElement>& elements, const std::string& path,
                  const std::string& attribute) {
    // The path splits at its slash into parent and child names, e.g. "ul/li" into ul and li.
    const std::size_t slash = path.find('/');
    const std::string parent = path.substr(0, slash);
    const std::string child = path.substr(slash + 1);
    Texts found;
    std::vector<std::string> ancestors;
    for (const XmlElement& element : elements) {
        // Elements come in document order, and depth is taken as the count of elements above this
        // one. Cutting the stack to that depth leaves only this element's ancestors, so its back
        // is the direct parent.
        ancestors.resize(static_cast<std::size_t>(element.depth));
        if (element.name == child && !ancestors.empty() && ancestors.back() == parent)
            found.push_back(attribute.empty() ? element.text : element.attributes.at(attribute));
        ancestors.push_back(element.name);
    }
    return found;
}

TEST(ArticlePageBookTest, EachBlockKindOfThePageIsItsElementInTheChapter) {
    TempFolder folder;
    FakeTransfer transfer;
    RecordingObserver observer;
    // The picture is served as JPEG at the address the page's img resolves to, so the book can
    // fetch it.
    transfer.page(kQuayImage, harbourPicture(640, 400), "image/jpeg");
    const ArticleText read = readArticle(kHarbourPage, "text/html", kAddress, true);
    ArticleBook book(transfer, ImageSettings{}, 2, observer);
    // The outer optional is set once the write callback runs; the inner one holds a failure and is
    // empty on success.
    std::optional<std::optional<Failure>> written;
    book.write(read.article, kAddress, std::nullopt, read.title.value_or(""), {2024, 5, 6},
               folder.file("story.epub"),
               [&](std::optional<Failure> failure) { written = std::move(failure); });
    // Each poll delivers pending transfers, so the image fetch finishes and the book can complete.
    ASSERT_TRUE(waitFor([&] {
        transfer.deliverAll();
        return written.has_value();
    }));
    ASSERT_FALSE(*written) << (*written)->description();
    const auto entries = readZipEntries(folder.file("story.epub"));
    // The article's chapter is read from the EPUB's zip as a flat list of elements.
    const auto chapter = readXmlElements(entryContent(entries, "OEBPS/c0001.xhtml"));

    struct Case {
        const char* kind;
        std::string path;       // parent/child
        std::string attribute;  // whose values are compared; none: the texts
        Texts expected;
    };
    // Two p/a links are expected: the office link, resolved to an absolute address, and the
    // article's own address.
    const std::vector<Case> cases{
        {"subheading", "body/h2", "", {"What changes"}},
        {"lesser subheading", "body/h3", "", {"For boat owners"}},
        {"bulleted list",
         "ul/li",
         "",
         {"Moorings move to the south pier.", "The slipway stays open."}},
        {"numbered list", "ol/li", "", {"Register your boat.", "Collect a new berth number."}},
        {"quote", "blockquote/p", "", {"We have waited twenty years for this."}},
        {"preformatted text", "body/pre", "", {"Office hours: 8:00-12:00"}},
        {"table's header cells", "tr/th", "", {"Phase", "Months"}},
        {"table's cells", "tr/td", "", {"North quay", "May to September"}},
        {"figure's image", "figure/img", "alt", {"The north quay"}},
        {"figure's caption", "figure/figcaption", "", {"The north quay before the works."}},
        {"emphasis", "p/em", "", {"Monday"}},
        {"link", "p/a", "href", {"http://harbour.test/harbour/office.html", kAddress}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(underParent(chapter, c.path, c.attribute), c.expected) << c.kind;
    // The figure shows the image the book holds.
    const Texts sources = underParent(chapter, "figure/img", "src");
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_FALSE(entryContent(entries, "OEBPS/" + sources.front()).empty());
    EXPECT_TRUE(observer.droppedImages.empty());
}

}  // namespace
}  // namespace bm::test
