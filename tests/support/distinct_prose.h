#pragma once

#include <string>

namespace bm::test {

// Paragraphs of words no other article number's prose has, so no two
// articles of a fixture read as one story: words of "q" and four letters,
// forty to a paragraph.
inline std::string distinctProse(int article, int words) {
    std::string text;
    for (int word = 0; word < words; ++word) {
        if (word > 0) text += word % 40 == 0 ? "</p><p>" : " ";
        text += 'q';
        for (const int n : {article / 26 % 26, article % 26, word / 26 % 26, word % 26})
            text += static_cast<char>('a' + n);
    }
    return "<p>" + text + "</p>";
}

// The first word of an article number's prose: proof of whose text is where.
inline std::string distinctFirstWord(int article) {
    return distinctProse(article, 1).substr(3, 5);
}

}  // namespace bm::test
