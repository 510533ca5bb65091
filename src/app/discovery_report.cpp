/*
 * Turns a DiscoveryReport into text for people or JSON for scripts. proposalLine and
 * nothingFoundText are the parts that discoveryText is built from. discoveryText falls back to
 * nothingFoundText when there are no proposals. discoveryJson writes the same fields under fixed
 * keys using Qt's JSON classes.
 */
#include "app/discovery_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace bm {

namespace {

QString jsonText(const std::string& text) {
    return QString::fromStdString(text);
}

QJsonArray jsonTexts(const std::vector<std::string>& texts) {
    QJsonArray array;
    for (const std::string& text : texts) array.append(jsonText(text));
    return array;
}

std::string articleCount(std::size_t count) {
    // 1 gives "1 article"; 0 and 2 give "0 articles" and "2 articles".
    return std::to_string(count) + (count == 1 ? " article" : " articles");
}

}  // namespace

std::string proposalLine(const IndexProposal& proposal) {
    // For kind "mask" and 4 articles, this gives the kind's text, then ", 4 articles today: URL
    // with the mask MASK"; any other kind leaves the mask out.
    std::string line = kindText(proposal.kind) + ", " + articleCount(proposal.articles) +
                       " today: " + proposal.indexUrl;
    if (proposal.kind == "mask") line += " with the mask " + proposal.newsMask;
    return line;
}

std::string nothingFoundText(const DiscoveryReport& report) {
    // A failure means the page itself could not be had; without one, the page was read but nothing
    // in it could be used.
    std::string text = report.failure
                           ? report.address + " could not be had: " + *report.failure + "\n"
                           : "Nothing a cycle could read was found at " + report.address + ".\n";
    text += "Tried:\n";
    for (const DiscoveryAttempt& attempt : report.tried)
        text += "  " + attempt.address + ": " + attempt.outcome + "\n";
    // The report's address appears twice, once for the --links step and once for the --add-site
    // step.
    text += "Next: list the page's links with \"brindlemark --links " + report.address +
            "\", write a news mask from the day's article addresses by hand (see \"Adding a site\" "
            "in the README), try it with --mask, then add the site with --add-site NAME " +
            report.address + " MASK.\n";
    return text;
}

std::string discoveryText(const DiscoveryReport& report) {
    if (report.proposals.empty()) return nothingFoundText(report);
    std::string text = report.address;
    if (!report.siteName.empty()) text += " (" + report.siteName + ")";
    text += ": a cycle could read, best first:\n";
    for (std::size_t i = 0; i < report.proposals.size(); ++i) {
        const IndexProposal& proposal = report.proposals[i];
        // Proposals are numbered from 1; each one's titles follow, indented under it.
        text += std::to_string(i + 1) + ". " + proposalLine(proposal) + "\n";
        for (const std::string& title : proposal.titles) text += "   - " + title + "\n";
    }
    return text;
}

std::string discoveryJson(const DiscoveryReport& report) {
    QJsonArray proposals;
    for (const IndexProposal& proposal : report.proposals) {
        proposals.append(
            QJsonObject{{QStringLiteral("kind"), jsonText(proposal.kind)},
                        {QStringLiteral("indexUrl"), jsonText(proposal.indexUrl)},
                        {QStringLiteral("newsMask"), jsonText(proposal.newsMask)},
                        {QStringLiteral("articles"), static_cast<qint64>(proposal.articles)},
                        {QStringLiteral("titles"), jsonTexts(proposal.titles)}});
    }
    QJsonArray tried;
    for (const DiscoveryAttempt& attempt : report.tried)
        tried.append(QJsonObject{{QStringLiteral("address"), jsonText(attempt.address)},
                                 {QStringLiteral("outcome"), jsonText(attempt.outcome)}});
    const QJsonObject object{
        {QStringLiteral("address"), jsonText(report.address)},
        {QStringLiteral("siteName"), jsonText(report.siteName)},
        {QStringLiteral("failure"),
         report.failure ? QJsonValue(jsonText(*report.failure)) : QJsonValue()},
        {QStringLiteral("proposals"), proposals},
        {QStringLiteral("tried"), tried}};
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace bm
