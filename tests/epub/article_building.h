#pragma once

#include <string>
#include <vector>

#include "article/article.h"

namespace bm::test {

// Articles built by hand: the one place the tests spell out the shape of
// blocks and runs.
Inline textRun(std::string text);
Inline lineBreak();
Inline styled(InlineKind kind, Runs children);
Inline link(std::string address, Runs children);

Block paragraph(Runs runs);
Block paragraph(std::string text);
Block heading(int level, std::string text);
Block list(bool ordered, std::vector<std::vector<Block>> items);
Block quote(std::vector<Block> blocks, std::string cite, std::string citeAddress = {});
Block preformatted(Runs runs);
// Rows of cells; a cell written "#text" is a header cell.
Block table(const std::vector<std::vector<std::string>>& rows);
Block figure(std::string image, std::string alt, Runs caption, std::string credit = {});

}  // namespace bm::test
