/*
 * Defines the table of per-site setting keys and the checks on values typed for them. Each row
 * pairs an ini key, and its dialog caption, control name and meaning, with four functions. take
 * parses text into a SiteSettings and says whether it could; stored gives the text to write, or
 * nothing for the default; unset restores the default; global gives the value used when the site
 * sets none. The table is built once on first use. Lookups, allowed-value sentences, refusals and
 * Key=VALUE parsing all read from it.
 */
#include "settings/site_setting_table.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

#include "settings/ini_setting.h"
#include "settings/value_reader.h"
#include "text/failure.h"

namespace bm {

namespace {

// Values are compared after QString::trimmed, so whitespace at either end never counts.
QString siteText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

// The place of text among words, letter case not counting.
std::optional<std::size_t> wordIndex(const std::vector<const char*>& words, std::string_view text) {
    const QString value = siteText(text);
    for (std::size_t i = 0; i < words.size(); ++i)
        if (value.compare(QLatin1String(words[i]), Qt::CaseInsensitive) == 0) return i;
    return std::nullopt;
}

std::optional<bool> siteFlag(std::string_view text) {
    // True or false is taken in any letter case, and 1 or 0 only exactly. So "TRUE" gives true,
    // while "yes" or an empty text gives nothing.
    const auto at = wordIndex({"true", "false"}, text);
    if (!at) {
        const QString value = siteText(text);
        if (value == QLatin1String("1")) return true;
        if (value == QLatin1String("0")) return false;
        return std::nullopt;
    }
    return *at == 0;
}

std::optional<int> numberIn(const NumberSetting& range, std::string_view text) {
    // Text that wholeNumber cannot read, or a number outside range.minimum to range.maximum, gives
    // nothing.
    const auto value = wholeNumber(text);
    if (!value || *value < range.minimum || *value > range.maximum) return std::nullopt;
    return value;
}

// Why a pattern written between slashes is no regular expression; nothing
// for words or a sound expression.
std::optional<std::string> expressionProblem(const QString& pattern) {
    // "/a(/" fails to compile and gives the error text from Qt; "a(" without slashes counts as
    // words and passes.
    if (pattern.size() < 2 || !pattern.startsWith(QLatin1Char('/')) ||
        !pattern.endsWith(QLatin1Char('/')))
        return std::nullopt;
    // The slashes are stripped before the pattern is compiled.
    const QRegularExpression expression(pattern.mid(1, pattern.size() - 2));
    if (expression.isValid()) return std::nullopt;
    return expression.errorString().toStdString();
}

// A line of text: blanks at either end do not count, a line break is refused
// (it would end the file's line early).
std::optional<std::string> oneLine(std::string_view text) {
    // The raw text is checked before trimming, since trimming would strip a break at either end.
    if (text.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    return siteText(text).toStdString();
}

// An empty text is the default, so stored writes nothing for it.
std::optional<std::string> unlessEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

std::string flagWord(bool value) {
    return value ? "true" : "false";
}

// kSourceWords[i] names kSources[i]; index 0, auto, is the default.
constexpr const char* kSourceWords[] = {"auto", "page", "feed"};
constexpr ArticleSource kSources[] = {ArticleSource::Auto, ArticleSource::Page,
                                      ArticleSource::Feed};

// Member picks the text field the row edits, so Include and Exclude share this code. The row lists
// no allowed words, and its global value is empty.
template <std::string SiteSettings::*Member>
SiteSettingKey patternKey(const char* key, const char* caption, const char* controlName,
                          const char* meaning) {
    return {key,
            SiteValueKind::Pattern,
            caption,
            controlName,
            meaning,
            {},
            [](SiteSettings& s, std::string_view text) {
                const auto line = oneLine(text);
                // A line break, or a slash-delimited pattern that does not compile, is refused,
                // and the field keeps its old value.
                if (!line || expressionProblem(QString::fromStdString(*line))) return false;
                s.*Member = *line;
                return true;
            },
            [](const SiteSettings& s) { return unlessEmpty(s.*Member); },
            [](SiteSettings& s) { (s.*Member).clear(); },
            [](const IniSettings&) { return std::string(); }};
}

// Range gives the ini key and the bounds, and Member is an optional int where empty means unset.
// global is passed in for each row, since the two numbers take their global values from different
// places.
template <const NumberSetting& Range, std::optional<int> SiteSettings::*Member>
SiteSettingKey numberKey(const char* caption, const char* controlName, const char* meaning,
                         std::string (*global)(const IniSettings&)) {
    return {Range.key,
            SiteValueKind::WholeNumber,
            caption,
            controlName,
            meaning,
            {},
            [](SiteSettings& s, std::string_view text) {
                const auto value = numberIn(Range, text);
                // A refused number leaves the member as it was.
                if (value) s.*Member = *value;
                return value.has_value();
            },
            [](const SiteSettings& s) {
                // Any set value is stored, even one equal to the global value, since only empty
                // means unset.
                return s.*Member ? std::optional(std::to_string(*(s.*Member))) : std::nullopt;
            },
            [](SiteSettings& s) { (s.*Member).reset(); },
            global};
}

std::vector<SiteSettingKey> makeSiteTable() {
    return {
        numberKey<kMaxArticlesSetting, &SiteSettings::maxArticles>(
            "Most articles (0: no limit):", "siteMaxArticles",
            "the most articles taken, the first of the day's links",
            [](const IniSettings&) { return std::to_string(kMaxArticlesSetting.defaultValue); }),
        numberKey<kOldestArticleDaysSetting, &SiteSettings::oldestArticleDays>(
            "Oldest feed article (days):", "siteOldestArticleDays",
            "feed items older than this many days are left out",
            [](const IniSettings& ini) { return std::to_string(ini.harvest.oldestArticleDays); }),
        {"Images",
         SiteValueKind::Flag,
         "Images in EPUB books:",
         "siteImages",
         "the articles' images go in EPUB books",
         {"true", "false"},
         [](SiteSettings& s, std::string_view text) {
             const auto value = siteFlag(text);
             if (value) s.images = *value;
             return value.has_value();
         },
         [](const SiteSettings& s) {
             // images is optional: unset stores nothing, and both true and false are stored, so a
             // site can turn images on or off against the global value.
             return s.images ? std::optional(flagWord(*s.images)) : std::nullopt;
         },
         [](SiteSettings& s) { s.images.reset(); },
         [](const IniSettings& ini) { return flagWord(ini.images.enabled); }},
        {"ArticleSource",
         SiteValueKind::Choice,
         "Article text from:",
         "siteArticleSource",
         "page: each article's page; feed: the feed item's own text; auto: the feed's text "
         "when its items carry the whole article",
         {kSourceWords[0], kSourceWords[1], kSourceWords[2]},
         [](SiteSettings& s, std::string_view text) {
             // Letter case does not count, so "Feed" gives ArticleSource::Feed.
             const auto at = wordIndex({kSourceWords[0], kSourceWords[1], kSourceWords[2]}, text);
             if (at) s.articleSource = kSources[*at];
             return at.has_value();
         },
         [](const SiteSettings& s) -> std::optional<std::string> {
             // The search starts at 1 because Auto, the default, has no stored text. An auto line
             // in the file therefore already counts as unset, and a save leaves it as written.
             for (std::size_t i = 1; i < std::size(kSources); ++i)
                 if (s.articleSource == kSources[i]) return kSourceWords[i];
             return std::nullopt;
         },
         [](SiteSettings& s) { s.articleSource = ArticleSource::Auto; },
         [](const IniSettings&) { return std::string(kSourceWords[0]); }},
        patternKey<&SiteSettings::include>("Include", "Only articles matching:", "siteInclude",
                                           "only articles whose title or address match are "
                                           "taken"),
        patternKey<&SiteSettings::exclude>("Exclude", "Leave out articles matching:", "siteExclude",
                                           "articles whose title or address match are left out"),
        {"Cookies",
         SiteValueKind::File,
         "Cookie file (cookies.txt):",
         "siteCookies",
         "a browser's cookies.txt whose cookies go with this site's fetches",
         {},
         [](SiteSettings& s, std::string_view text) {
             // take refuses only line breaks; whether the file can be read is checked in
             // siteValueRefusal.
             const auto line = oneLine(text);
             if (line) s.cookiesFile = *line;
             return line.has_value();
         },
         [](const SiteSettings& s) { return unlessEmpty(s.cookiesFile); },
         [](SiteSettings& s) { s.cookiesFile.clear(); },
         [](const IniSettings&) { return std::string(); }},
        {"FollowPages",
         SiteValueKind::Flag,
         "Read an article over several pages whole",
         "siteFollowPages",
         "an article split over pages is read whole",
         {"true", "false"},
         [](SiteSettings& s, std::string_view text) {
             const auto value = siteFlag(text);
             if (value) s.followPages = *value;
             return value.has_value();
         },
         [](const SiteSettings& s) {
             // followPages is a plain bool that defaults to true, so only false is stored.
             return s.followPages ? std::nullopt : std::optional(flagWord(false));
         },
         [](SiteSettings& s) { s.followPages = true; },
         [](const IniSettings&) { return flagWord(true); }},
    };
}

}  // namespace

// The table is built on the first call as a function-local static and kept for the rest of the
// run, so the returned reference and row pointers stay valid.
const std::vector<SiteSettingKey>& siteSettingTable() {
    static const std::vector<SiteSettingKey> table = makeSiteTable();
    return table;
}

// The name is trimmed and letter case is ignored, so " images " finds Images; gives nullptr when
// no row matches.
const SiteSettingKey* findSiteSetting(std::string_view key) {
    const QString wanted = siteText(key);
    for (const SiteSettingKey& row : siteSettingTable())
        if (wanted.compare(QLatin1String(row.key), Qt::CaseInsensitive) == 0) return &row;
    return nullptr;
}

std::string siteAllowedValues(const SiteSettingKey& key) {
    switch (key.kind) {
        case SiteValueKind::WholeNumber: {
            // The table has two number rows; a row without the most-articles key takes the
            // oldest-days range.
            const NumberSetting& range = key.key == std::string_view(kMaxArticlesSetting.key)
                                             ? kMaxArticlesSetting
                                             : kOldestArticleDaysSetting;
            return "a whole number from " + std::to_string(range.minimum) + " to " +
                   std::to_string(range.maximum);
        }
        case SiteValueKind::Flag:
            return "true or false";
        case SiteValueKind::Choice:
            return "page, feed or auto";
        case SiteValueKind::Pattern:
            return "words, or a regular expression between slashes";
        case SiteValueKind::File:
            return "a readable file, or nothing";
    }
    return {};
}

// Gives the sentence shown when text cannot be the key's value, and nothing when it can.
std::optional<std::string> siteValueRefusal(const SiteSettingKey& key, std::string_view text) {
    const std::string takes = std::string(key.key) + " takes " + siteAllowedValues(key);
    const QString typed = siteText(text);
    // Nothing: the site takes the global value.
    if (typed.isEmpty()) return std::nullopt;
    // A pattern gets the regular expression's own error message, where take would only refuse.
    if (key.kind == SiteValueKind::Pattern)
        if (const auto problem = expressionProblem(typed))
            return takes + ": " + typed.toStdString() + " is no regular expression (" + *problem +
                   ").";
    // The check runs on a scratch SiteSettings, so no caller's settings change.
    SiteSettings checked;
    if (!key.take(checked, text)) return takes + ".";
    // A cookie path must name a file that usableFile accepts at the time it is typed.
    if (key.kind == SiteValueKind::File && !usableFile(checked.cookiesFile))
        return takes + "; " + checked.cookiesFile + " cannot be read.";
    return std::nullopt;
}

SiteAssignment parseSiteAssignment(std::string_view text) {
    // The text splits at the first '=', so a value may hold more: "Include=/a=b/" gives the key
    // Include and the value /a=b/.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        throw Failure(failure::kRefused, std::string(text) + " is not Key=VALUE.");
    const std::string_view name = text.substr(0, equals);
    const SiteSettingKey* key = findSiteSetting(name);
    if (!key)
        throw Failure(failure::kRefused,
                      std::string(siteText(name).toStdString()) + " is no setting of a site.");
    const std::string_view value = text.substr(equals + 1);
    if (const auto refusal = siteValueRefusal(*key, value))
        throw Failure(failure::kRefused, *refusal);
    SiteSettings checked;
    // After the refusal check, take can fail only on a blank value, which comes back empty and
    // means unset.
    if (!key->take(checked, value)) return {key, {}};
    // A file named from a shell's folder is read later from another.
    if (key->kind == SiteValueKind::File && !checked.cookiesFile.empty())
        return {key, QFileInfo(QString::fromStdString(checked.cookiesFile))
                         .absoluteFilePath()
                         .toStdString()};
    // The value comes back in stored form: "TRUE" for Images becomes "true", and a default value
    // such as FollowPages=true comes back empty.
    return {key, key->stored(checked).value_or("")};
}

void assignSiteValue(const SiteAssignment& assignment, SiteSettings& settings) {
    // An empty value, or one take refuses, resets the key to its default, so assigning "" clears
    // the site's value.
    if (assignment.value.empty() || !assignment.key->take(settings, assignment.value))
        assignment.key->unset(settings);
}

}  // namespace bm
