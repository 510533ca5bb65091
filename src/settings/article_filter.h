#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace bm {

// A site's Include and Exclude patterns, matched against an article's title
// and address. A pattern is words (it matches when any of them begins a
// word of the title or the address, letter case not counting; blanks and
// commas part them) or a regular expression written between slashes (letter case not
// counting either), matched against the title and the address apart.
// Exclude wins over Include; an empty Include keeps every article.
class ArticleFilter {
public:
    ArticleFilter(std::string_view include, std::string_view exclude);
    ~ArticleFilter();
    ArticleFilter(const ArticleFilter&) = delete;
    ArticleFilter& operator=(const ArticleFilter&) = delete;

    // Why pattern cannot be used, as one sentence; nothing when it can.
    static std::optional<std::string> patternProblem(std::string_view pattern);

    // Neither pattern says anything: every article is kept.
    bool empty() const;
    // The article stays in the book.
    bool keeps(std::string_view title, std::string_view address) const;
    // The address alone leaves the article out, whatever its title.
    bool excludesAddress(std::string_view address) const;

private:
    class Pattern;
    std::unique_ptr<Pattern> m_include;
    std::unique_ptr<Pattern> m_exclude;
};

}  // namespace bm
