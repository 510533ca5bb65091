#pragma once

#include <string>
#include <vector>

#include "article/article.h"
#include "article/article_text_measure.h"

namespace bm {

// The book's plain text of blocks, as articlePlainText gives it.
std::string plainTextOf(const std::vector<Block>& blocks);

// The size of that text and whether it reads as language, without making
// it: a page's article may be as large as the page.
struct PlainTextMeasure {
    std::size_t bytes = 0;
    LanguageMeasure language;

    bool empty() const { return bytes == 0; }
    void append(std::string_view text) {
        bytes += text.size();
        language.add(text);
    }
};

PlainTextMeasure measurePlainText(const std::vector<Block>& blocks);

}  // namespace bm
