#include "settings/catalogue_editor.h"

#include <utility>

#include "settings/catalogue_files.h"
#include "text/failure.h"
#include "text/url_resolver.h"

namespace bm {

CatalogueEditor::CatalogueEditor(SiteCatalogue& catalogue, ParseList& toParse, std::string folder)
    : m_catalogue(catalogue), m_toParse(toParse), m_folder(std::move(folder)) {}

std::string CatalogueEditor::catalogueFile() const {
    return m_folder + "/" + kCatalogueFileName;
}

std::string CatalogueEditor::queueFile() const {
    return m_folder + "/" + kQueueFileName;
}

void CatalogueEditor::formLoad() {
    m_catalogue = loadCatalogueFiles(m_folder);
}

void CatalogueEditor::userList() {
    if (auto read = loadQueue(queueFile(), m_catalogue.rows)) {
        m_catalogue.queue = std::move(read->queue);
        m_catalogue.unreadQueue = std::move(read->unread);
    }
}

std::vector<Notice> CatalogueEditor::addSite(const SiteEntry& site) {
    std::vector<Notice> notices;
    const auto requireText = [&](const std::string& text, const char* message) {
        if (text.empty()) notices.push_back({message, Notice::Icon::Exclamation});
    };
    requireText(site.name, "You must supply a shortcut name.");
    requireText(site.indexUrl, "You must supply a site index URL.");
    requireText(site.newsMask, "You must supply a news mask.");
    if (!notices.empty()) return notices;

    // The cycle fetches nothing else; an address it cannot parse would fail every cycle.
    if (!UrlResolver("").resolveHttp(site.indexUrl))
        return {
            {"The site index URL must be an http or https address.", Notice::Icon::Exclamation}};
    if (lastRowNamed(m_catalogue.rows, site.name) >= 0)
        return {{site.name + " is already in use.", Notice::Icon::Information}};
    m_catalogue.rows.push_back(site);
    return {};
}

std::optional<Notice> CatalogueEditor::queueRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_catalogue.rows.size())) return std::nullopt;
    const std::string& name = m_catalogue.rows[row].name;
    for (const QueueEntry& entry : m_catalogue.queue) {
        if (entry.name == name)
            return Notice{name + " is already is set for download.", Notice::Icon::Information};
    }
    m_catalogue.queue.push_back({name, row});
    return std::nullopt;
}

bool CatalogueEditor::removeQueueEntry(int index) {
    if (index < 0 || index >= static_cast<int>(m_catalogue.queue.size())) return false;
    m_catalogue.queue.erase(m_catalogue.queue.begin() + index);
    entryRemoved(m_catalogue.unreadQueue, static_cast<std::size_t>(index));
    return true;
}

std::optional<Notice> CatalogueEditor::removeRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_catalogue.rows.size())) return std::nullopt;
    for (const QueueEntry& entry : m_catalogue.queue) {
        if (entry.row == row)
            return Notice{entry.name + " must first be removed from your queue.",
                          Notice::Icon::Information};
    }
    m_catalogue.rows.erase(m_catalogue.rows.begin() + row);
    entryRemoved(m_catalogue.unreadRows, static_cast<std::size_t>(row));
    for (QueueEntry& entry : m_catalogue.queue) {
        if (entry.row > row) --entry.row;
    }
    for (int index = m_toParse.count() - 1; index >= 0; --index) {
        const int entryRow = m_toParse.entry(index).row;
        if (entryRow == row)
            m_toParse.remove(index);
        else if (entryRow > row)
            m_toParse.setRow(index, entryRow - 1);
    }
    return std::nullopt;
}

std::optional<Notice> CatalogueEditor::accept() {
    try {
        saveCatalogueFiles(m_catalogue, m_folder);
    } catch (const Failure& failure) {
        const auto icon = failure.number() == failure::kRefused ? Notice::Icon::Exclamation
                                                                : Notice::Icon::Critical;
        return Notice{failure.description(), icon};
    }
    fillFromQueue(m_toParse, m_catalogue);
    return std::nullopt;
}

void CatalogueEditor::discard() {
    formLoad();
    resolveParseRows(m_toParse, m_catalogue);
}

void resolveParseRows(ParseList& list, const SiteCatalogue& catalogue) {
    for (int index = list.count() - 1; index >= 0; --index) {
        const int row = lastRowNamed(catalogue.rows, list.entry(index).name);
        if (row < 0)
            list.remove(index);
        else
            list.setRow(index, row);
    }
}

}  // namespace bm
