/*
 * Recognises and reads JSON Feed documents with Qt's JSON classes. jsonFeedObject is the shared
 * gate: the page must parse as a JSON object and either be served as application/feed+json or name
 * a version 1 feed. readJsonFeed then turns each item object into a FeedItem and hands the list to
 * feedReading, which does the resolving, mask and date filtering.
 */
#include "harvest/json_feed.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <climits>
#include <vector>

#include "harvest/feed_dates.h"
#include "harvest/feed_items.h"
#include "text/ascii.h"

namespace bm {
namespace {

bool servedAsJsonFeed(std::string_view contentType) {
    // Parameters after ';' are dropped and case is folded, so "Application/Feed+JSON;
    // charset=utf-8" matches.
    const std::string_view type = contentType.substr(0, contentType.find(';'));
    return ascii::toLower(ascii::trimBlanks(type)) == "application/feed+json";
}

// The page as a JSON object; nothing for anything else. Only a page whose
// first character opens an object is parsed at all.
std::optional<QJsonObject> jsonObject(std::string_view page) {
    // A UTF-8 byte order mark is skipped before the first-character test.
    if (page.starts_with("\xEF\xBB\xBF")) page.remove_prefix(3);
    const std::string_view text = ascii::trimBlanks(page);
    if (!text.starts_with('{') || text.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

bool namesJsonFeedVersion(const QJsonObject& feed) {
    const QString version = feed.value(QLatin1String("version")).toString();
    // A prefix match accepts both version/1 and version/1.1, over either scheme.
    return version.startsWith(QLatin1String("https://jsonfeed.org/version/1")) ||
           version.startsWith(QLatin1String("http://jsonfeed.org/version/1"));
}

std::optional<QJsonObject> jsonFeedObject(std::string_view page, std::string_view contentType) {
    auto feed = jsonObject(page);
    if (!feed || (!servedAsJsonFeed(contentType) && !namesJsonFeedVersion(*feed)))
        return std::nullopt;
    return feed;
}

std::string text(const QJsonObject& item, const char* key) {
    // A missing key or a non-string value gives an empty string.
    return item.value(QLatin1String(key)).toString().toStdString();
}

// The first of the keys whose text is not blank.
std::string firstText(const QJsonObject& item, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        std::string value = text(item, key);
        if (!ascii::trimBlanks(value).empty()) return value;
    }
    return {};
}

std::optional<CivilDate> itemDate(const QJsonObject& item) {
    for (const char* key : {"date_published", "date_modified"}) {
        // An unreadable date_published falls through to date_modified; if neither can be read, the
        // item is undated.
        if (auto date = parseFeedDate(text(item, key))) return date;
    }
    return std::nullopt;
}

std::string itemContent(const QJsonObject& item) {
    std::string html = text(item, "content_html");
    if (!ascii::trimBlanks(html).empty()) return html;
    const std::string plain = text(item, "content_text");
    // Plain text goes through textAsHtml; when both keys are blank, the content is empty.
    return ascii::trimBlanks(plain).empty() ? std::string() : textAsHtml(plain);
}

}  // namespace

bool isJsonFeed(std::string_view utf8Page, std::string_view contentType) {
    return jsonFeedObject(utf8Page, contentType).has_value();
}

std::optional<FeedReading> readJsonFeed(std::string_view utf8Page, std::string_view contentType,
                                        std::string_view pageUrl, std::string_view mask,
                                        const CivilDate& oldest) {
    const auto feed = jsonFeedObject(utf8Page, contentType);
    if (!feed) return std::nullopt;
    std::vector<FeedItem> items;
    // A missing or non-array "items" is read as an empty list.
    for (const QJsonValue& value : feed->value(QLatin1String("items")).toArray()) {
        // Entries that are not objects are skipped; they do not fail the feed.
        if (!value.isObject()) continue;
        const QJsonObject item = value.toObject();
        items.push_back({firstText(item, {"url", "external_url"}),
                         itemDate(item),
                         {},
                         text(item, "title"),
                         itemContent(item)});
    }
    return feedReading(items, pageUrl, mask, oldest);
}

}  // namespace bm
