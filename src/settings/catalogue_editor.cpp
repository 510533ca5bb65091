/*
 * Applies the catalogue dialog's edits to a SiteCatalogue held by reference: its rows of sites,
 * the queue of names each tied to a row index, the sites' own settings, and the unread lines kept
 * for writing back. Every edit finds its site with lastRowNamed, so a duplicated name means its
 * last row. Each edit checks before changing anything. Edits that move rows call placeQueueRows to
 * re-point the queue, and removals shift unread positions with entryRemoved. accept writes
 * everything through saveCatalogueFiles and turns a Failure into a notice.
 */
#include "settings/catalogue_editor.h"

#include <algorithm>
#include <array>
#include <utility>

#include "settings/catalogue_files.h"
#include "settings/site_texts.h"
#include "settings/site_sections.h"
#include "text/ascii.h"
#include "text/failure.h"
#include "text/url_resolver.h"

namespace bm {

namespace {

// Matches the name exactly, letter case counting, and returns the first queued entry of that name.
auto queuedNamed(std::vector<QueueEntry>& queue, const std::string& name) {
    return std::find_if(queue.begin(), queue.end(),
                        [&](const QueueEntry& entry) { return entry.name == name; });
}

// The path of an address, lower-cased, without query or fragment.
std::string lowerPath(const std::string& address) {
    const std::size_t scheme = address.find("://");
    const std::size_t start = address.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (start == std::string::npos) return {};
    const std::size_t end = address.find_first_of("?#", start);
    // With no query or fragment, npos takes the rest of the address.
    std::string path = address.substr(start, end == std::string::npos ? end : end - start);
    return ascii::toLower(path);
}

}  // namespace

bool looksLikeFeedAddress(const std::string& address) {
    const std::string path = lowerPath(address);
    static const std::array<const char*, 7> kEndings{".rss", ".xml",  ".atom",  ".rdf",
                                                     "/rss", ".json", ".xml.gz"};
    static const std::array<const char*, 6> kSegments{"/feed", "/feeds/", "/rss/",
                                                      "/atom", "/rss2",   "/feed/"};
    const auto endsWith = [&](const char* end) { return path.ends_with(end); };
    const auto holds = [&](const char* part) { return path.find(part) != std::string::npos; };
    // Endings must close the path, but segments may stand anywhere in it, so "/blog/feed/today"
    // holds "/feed".
    return std::any_of(kEndings.begin(), kEndings.end(), endsWith) ||
           std::any_of(kSegments.begin(), kSegments.end(), holds);
}

CatalogueEditor::CatalogueEditor(SiteCatalogue& catalogue, std::string folder)
    : m_catalogue(catalogue), m_folder(std::move(folder)) {}

std::string CatalogueEditor::catalogueFile() const {
    return m_folder + "/" + kCatalogueFileName;
}

std::string CatalogueEditor::queueFile() const {
    return m_folder + "/" + kQueueFileName;
}

// The catalogue is assigned only after loading returns, so a throw leaves the draft as it was.
void CatalogueEditor::formLoad() {
    m_catalogue = loadCatalogueFiles(m_folder);
}

std::vector<Notice> CatalogueEditor::checkSite(const SiteEntry& site,
                                               const std::string* replacing) const {
    std::vector<Notice> notices;
    const auto requireText = [&](const std::string& text, const char* message) {
        if (text.empty()) notices.push_back({message, Notice::Icon::Exclamation});
    };
    requireText(site.name, "You must supply a shortcut name.");
    requireText(site.indexUrl, "You must supply a site index URL.");
    // A feed's items are all taken; a page's links need the mask to pick the day's.
    if (!looksLikeFeedAddress(site.indexUrl))
        requireText(site.newsMask, "You must supply a news mask.");
    // All missing required texts are reported together. The later checks run only once those texts
    // are present, and each of them reports alone.
    if (!notices.empty()) return notices;
    if (const auto problem = siteTextProblem(site)) return {{*problem, Notice::Icon::Exclamation}};

    // The cycle fetches nothing else; an address it cannot parse would fail every cycle.
    if (!UrlResolver("").resolveHttp(site.indexUrl))
        return {
            {"The site index URL must be an http or https address.", Notice::Icon::Exclamation}};
    // replacing is null when adding and holds the old name when changing, so a site keeping its
    // own name does not clash with itself. Renaming "A" to "B" while a row "B" exists is refused.
    const bool renamed = !replacing || *replacing != site.name;
    if (renamed && lastRowNamed(m_catalogue.rows, site.name) >= 0)
        return {{oneLineText(site.name) + " is already in use.", Notice::Icon::Information}};
    return {};
}

std::vector<Notice> CatalogueEditor::addSite(const SiteEntry& site) {
    std::vector<Notice> notices = checkSite(site, nullptr);
    if (!notices.empty()) return notices;
    m_catalogue.rows.push_back(site);
    // A new site starts from the global values, whatever a stale section held.
    siteSettingsDropped(m_catalogue, site.name);
    return notices;
}

std::vector<Notice> CatalogueEditor::changeSite(const std::string& name, const SiteEntry& site) {
    // The last row of the name is the one changed, which is the row its queue entry points at.
    const int row = lastRowNamed(m_catalogue.rows, name);
    if (row < 0) return {};
    std::vector<Notice> notices = checkSite(site, &name);
    if (!notices.empty()) return notices;
    m_catalogue.rows[static_cast<std::size_t>(row)] = site;
    siteSettingsRenamed(m_catalogue, name, site.name);
    // Only the first queued entry of the name follows the rename; queueSite keeps a name from
    // being queued twice.
    if (const auto queued = queuedNamed(m_catalogue.queue, name); queued != m_catalogue.queue.end())
        queued->name = site.name;
    // A rename can change which row is last for a name. With rows B, A and A renamed to B, row 1
    // becomes the last B, so a queued B moves from row 0 to row 1.
    placeQueueRows();
    return {};
}

std::optional<Notice> CatalogueEditor::queueSite(const std::string& name) {
    const int row = lastRowNamed(m_catalogue.rows, name);
    if (row < 0) return std::nullopt;
    if (queuedNamed(m_catalogue.queue, name) != m_catalogue.queue.end())
        return Notice{oneLineText(name) + " is already is set for download.",
                      Notice::Icon::Information};
    m_catalogue.queue.push_back({name, row});
    return std::nullopt;
}

bool CatalogueEditor::unqueueSite(const std::string& name) {
    const auto queued = queuedNamed(m_catalogue.queue, name);
    if (queued == m_catalogue.queue.end()) return false;
    // The position is taken before erase invalidates the iterator. Unread queue lines past that
    // position then move down one.
    const auto index = static_cast<std::size_t>(queued - m_catalogue.queue.begin());
    m_catalogue.queue.erase(queued);
    entryRemoved(m_catalogue.unreadQueue, index);
    return true;
}

bool CatalogueEditor::setSiteSettings(const std::string& name, const SiteSettings& settings) {
    if (lastRowNamed(m_catalogue.rows, name) < 0) return false;
    // The qualified name calls the free function of the same name, not this member.
    bm::setSiteSettings(m_catalogue, name, settings);
    return true;
}

bool CatalogueEditor::moveQueued(const std::string& name, std::size_t index) {
    auto& queue = m_catalogue.queue;
    const auto queued = queuedNamed(queue, name);
    if (queued == queue.end()) return false;
    QueueEntry entry = std::move(*queued);
    queue.erase(queued);
    // The index is clamped after the entry is taken out. Moving A of A, B, C to 5 gives min(5, 2)
    // = 2, so the queue becomes B, C, A.
    queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(std::min(index, queue.size())),
                 std::move(entry));
    return true;
}

std::optional<Notice> CatalogueEditor::removeSite(const std::string& name) {
    const int row = lastRowNamed(m_catalogue.rows, name);
    if (row < 0) return std::nullopt;
    if (queuedNamed(m_catalogue.queue, name) != m_catalogue.queue.end())
        return Notice{oneLineText(name) + " must first be removed from your queue.",
                      Notice::Icon::Information};
    m_catalogue.rows.erase(m_catalogue.rows.begin() + row);
    // Rows after the erased one move down one, so the unread row lines and the queue's row indexes
    // are shifted to match.
    entryRemoved(m_catalogue.unreadRows, static_cast<std::size_t>(row));
    // Another row of the same name keeps the name's settings.
    if (lastRowNamed(m_catalogue.rows, name) < 0) siteSettingsDropped(m_catalogue, name);
    placeQueueRows();
    return std::nullopt;
}

// The row each queued name stands for: the last row of that name.
void CatalogueEditor::placeQueueRows() {
    for (QueueEntry& entry : m_catalogue.queue)
        entry.row = lastRowNamed(m_catalogue.rows, entry.name);
}

std::optional<Notice> CatalogueEditor::accept() {
    try {
        saveCatalogueFiles(m_catalogue, m_folder);
        // This is cleared only after the save succeeded; a failure leaves it as it was.
        m_catalogue.sectionMoves.clear();
    } catch (const Failure& failure) {
        // kRefused, which storedField throws for a text that cannot be stored, earns Exclamation.
        // Any other failure, such as a failed write, earns Critical.
        const auto icon = failure.number() == failure::kRefused ? Notice::Icon::Exclamation
                                                                : Notice::Icon::Critical;
        return Notice{failure.description(), icon};
    }
    return std::nullopt;
}

}  // namespace bm
