/*
 * Turns a site's Include and Exclude texts into two compiled patterns once, then decides for each
 * article, from its title and address, whether it stays. Each Pattern holds either a
 * case-insensitive expression taken from between slashes, or a list of words matched at word
 * starts. An invalid or empty expression leaves the pattern empty, so it neither excludes nor
 * restricts anything. patternProblem reports those same expression cases as a sentence.
 */
#include "settings/article_filter.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace bm {
namespace {

QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool isExpression(std::string_view pattern) {
    // A lone "/" counts as words, while "//" is an expression with nothing inside.
    return pattern.size() >= 2 && pattern.front() == '/' && pattern.back() == '/';
}

QRegularExpression expressionOf(std::string_view pattern) {
    // The slashes are cut off, so "/a.b/" compiles as "a.b".
    return QRegularExpression(qtText(pattern.substr(1, pattern.size() - 2)),
                              QRegularExpression::CaseInsensitiveOption);
}

// word stands at the start of a word of text: "sport" finds "Sports" and
// "/sport/", not "Transport".
bool beginsAWord(const QString& text, const QString& word) {
    // Each occurrence is tried in turn. In "Transport sports", "sport" at 4 follows 'n' and fails,
    // while the one at 10 follows a blank and matches. Only the start of the word is checked.
    for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        if (at == 0 || !text[at - 1].isLetterOrNumber()) return true;
    }
    return false;
}

QStringList wordsOf(std::string_view pattern) {
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    // Runs of blanks and commas part the words, so "sport, news" gives sport and news. The static
    // expression is compiled once.
    return qtText(pattern).split(separators, Qt::SkipEmptyParts);
}

}  // namespace

// One pattern, compiled once: a cycle matches it against every link of a site.
class ArticleFilter::Pattern {
public:
    explicit Pattern(std::string_view pattern) {
        if (isExpression(pattern)) {
            m_expression = expressionOf(pattern);
            // A pattern the settings would refuse leaves nothing out and keeps nothing back.
            if (!m_expression->isValid() || m_expression->pattern().isEmpty()) m_expression.reset();
        } else {
            m_words = wordsOf(pattern);
        }
    }

    bool empty() const { return !m_expression && m_words.isEmpty(); }

    bool matches(const QString& text) const {
        // The expression may match anywhere in the text, since nothing anchors it.
        if (m_expression) return m_expression->match(text).hasMatch();
        for (const QString& word : m_words)
            if (beginsAWord(text, word)) return true;
        return false;
    }

private:
    std::optional<QRegularExpression> m_expression;
    QStringList m_words;
};

ArticleFilter::ArticleFilter(std::string_view include, std::string_view exclude)
    : m_include(std::make_unique<Pattern>(include)),
      m_exclude(std::make_unique<Pattern>(exclude)) {}

ArticleFilter::~ArticleFilter() = default;

std::optional<std::string> ArticleFilter::patternProblem(std::string_view pattern) {
    if (!isExpression(pattern)) return std::nullopt;
    if (pattern.size() == 2) return "The regular expression between the slashes is empty.";
    const QRegularExpression expression = expressionOf(pattern);
    if (expression.isValid()) return std::nullopt;
    // The error offset counts from zero, starting at the character after the opening slash, so +1
    // gives a 1-based position.
    return "The regular expression is not valid: " + expression.errorString().toStdString() +
           " at character " + std::to_string(expression.patternErrorOffset() + 1) + ".";
}

bool ArticleFilter::empty() const {
    return m_include->empty() && m_exclude->empty();
}

bool ArticleFilter::keeps(std::string_view title, std::string_view address) const {
    const QString titleText = qtText(title);
    const QString addressText = qtText(address);
    // Exclude is checked first, against the title and the address apart, so a match there wins
    // over any Include match.
    if (!m_exclude->empty() && (m_exclude->matches(titleText) || m_exclude->matches(addressText)))
        return false;
    return m_include->empty() || m_include->matches(titleText) || m_include->matches(addressText);
}

bool ArticleFilter::excludesAddress(std::string_view address) const {
    return !m_exclude->empty() && m_exclude->matches(qtText(address));
}

}  // namespace bm
