#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "article/article.h"
#include "epub/book_images.h"

namespace bm::epub {

// What a chapter needs to know of an article's blocks before writing them.
struct BlockSurvey {
    bool hasFigure = false;
    int highestHeading = 0;  // the smallest heading level; 0 when there is none
};

BlockSurvey surveyBlocks(const std::vector<Block>& blocks);

// Writes an article's blocks as XHTML: the one place that walks blocks and
// runs. Headings move below the chapter's h1 (the article's highest level
// becomes h2, deeper ones follow, h4 at most); only web addresses become
// links, never one inside another; a figure shows its image only when the
// book holds it, and keeps its caption either way; blocks with no text are
// left out. Text is cleaned and escaped.
class BlockMarkup {
public:
    // images must outlive this object.
    BlockMarkup(std::string& out, const BookImages& images, int highestHeading);

    void appendBlocks(const std::vector<Block>& blocks);
    // A figure of the image at address alone; false (and nothing written)
    // when the book does not hold it.
    bool appendImageFigure(std::string_view address, std::string_view figureClass);

private:
    void appendBlock(const Block& block);
    void appendParagraph(const Runs& runs);
    void appendHeading(const Block& heading);
    void appendList(const List& list);
    void appendListItem(const ListItem& item);
    void appendQuote(const Quote& quote);
    void appendPreformatted(const Runs& runs);
    void appendTable(const Table& table);
    void appendTableRow(const TableRow& row);
    void appendFigure(const Figure& figure);
    void appendImage(const BookImages::Entry& image, std::string_view alt);
    void appendRuns(const Runs& runs);
    void appendInline(const Inline& run);
    void appendWrapped(std::string_view element, const Runs& children);

    std::string& m_out;
    const BookImages& m_images;
    int m_highestHeading;
    bool m_insideLink = false;
    bool m_preformatted = false;
};

}  // namespace bm::epub
