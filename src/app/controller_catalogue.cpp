// The controller's edits of the catalogue: the draft of "My News Settings",
// the OPML files, and "Find".
#include "app/controller.h"
#include "app/opml.h"
#include "app/site_discovery.h"
#include "settings/catalogue_editor.h"
#include "settings/catalogue_files.h"
#include "settings/private_files.h"

namespace bm {

// Copies the saved catalogue into the draft that the other edits change. Calling it again while a
// draft exists replaces that draft, so any edits not yet accepted are lost.
void Controller::beginCatalogueEdit() {
    m_state->setDraft(m_state->catalogue());
}

// Runs one edit on the draft; its messages are shown, and the draft's
// followers told of a change.
bool Controller::editDraft(const std::function<std::vector<Notice>(CatalogueEditor&)>& edit) {
    // Without a draft, every edit returns false and shows nothing. There is no draft before
    // beginCatalogueEdit, or after accept or cancel.
    if (!m_state->m_draft) return false;
    // The edit runs on a copy. The draft is replaced only when the edit returns no notices, so a
    // refused edit leaves the draft as it was. Any notice counts as a refusal, whatever its icon.
    SiteCatalogue draft = *m_state->m_draft;
    CatalogueEditor editor(draft, m_state->dataFolder());
    const std::vector<Notice> notices = edit(editor);
    show(notices);
    if (!notices.empty()) return false;
    m_state->setDraft(std::move(draft));
    return true;
}

namespace {

// Lets editor calls that return at most one notice share editDraft's vector form.
std::vector<Notice> noticesOf(const std::optional<Notice>& notice) {
    return notice ? std::vector<Notice>{*notice} : std::vector<Notice>{};
}

}  // namespace

bool Controller::addSite(const SiteEntry& site) {
    return editDraft([&](CatalogueEditor& editor) { return editor.addSite(site); });
}

bool Controller::changeSite(const std::string& name, const SiteEntry& site) {
    return editDraft([&](CatalogueEditor& editor) { return editor.changeSite(name, site); });
}

bool Controller::removeSite(const std::string& name) {
    return editDraft([&](CatalogueEditor& editor) { return noticesOf(editor.removeSite(name)); });
}

// This edit, unqueueSite and moveQueued return no notices, so each succeeds whenever a draft
// exists.
bool Controller::setSiteSettings(const std::string& name, const SiteSettings& settings) {
    return editDraft([&](CatalogueEditor& editor) {
        editor.setSiteSettings(name, settings);
        return std::vector<Notice>{};
    });
}

bool Controller::queueSite(const std::string& name) {
    return editDraft([&](CatalogueEditor& editor) { return noticesOf(editor.queueSite(name)); });
}

bool Controller::unqueueSite(const std::string& name) {
    return editDraft([&](CatalogueEditor& editor) {
        editor.unqueueSite(name);
        return std::vector<Notice>{};
    });
}

bool Controller::moveQueued(const std::string& name, std::size_t index) {
    return editDraft([&](CatalogueEditor& editor) {
        editor.moveQueued(name, index);
        return std::vector<Notice>{};
    });
}

bool Controller::acceptCatalogueEdit() {
    if (!m_state->m_draft) return false;
    SiteCatalogue draft = *m_state->m_draft;
    // The data folder is made before accept, so that the editor has a folder to write the
    // catalogue's files into.
    createPrivateFolder(m_state->dataFolder());
    // When accept gives a notice, the saved catalogue and the draft both stay. The dialog can then
    // be accepted again or cancelled.
    if (const auto notice = CatalogueEditor(draft, m_state->dataFolder()).accept()) {
        show(*notice);
        return false;
    }
    m_state->setCatalogue(std::move(draft));
    m_state->setDraft(std::nullopt);
    // The sites list is rebuilt from the queued names only when no cycle runs. A running cycle
    // keeps the list it started with.
    if (!cycleRunning()) m_state->sites().reset(queuedNames(m_state->catalogue()), true);
    return true;
}

void Controller::cancelCatalogueEdit() {
    m_state->setDraft(std::nullopt);
}

bool Controller::importOpml(const std::string& path) {
    // The import goes straight into the saved catalogue, not the draft. It works on a copy, so a
    // Failure from the import or the save leaves the state's catalogue unchanged.
    SiteCatalogue catalogue = m_state->catalogue();
    OpmlImport imported;
    try {
        imported = importOpmlFile(path, catalogue);
        createPrivateFolder(m_state->dataFolder());
        saveCatalogueFiles(catalogue, m_state->dataFolder());
        // The section moves are cleared only after the files are written, so the catalogue put
        // into the state no longer carries them.
        catalogue.sectionMoves.clear();
    } catch (const Failure& failure) {
        show({failure.description(), Notice::Icon::Critical});
        return false;
    }
    m_state->setCatalogue(std::move(catalogue));
    show({importReport(imported, path), Notice::Icon::Information});
    return true;
}

bool Controller::exportOpml(const std::string& path) {
    try {
        exportOpmlFile(m_state->catalogue(), path);
    } catch (const Failure& failure) {
        show({failure.description(), Notice::Icon::Critical});
        return false;
    }
    return true;
}

void Controller::discoverSite(const std::string& address) {
    // The old discovery is destroyed before the state says "running, no report". A new search
    // therefore starts with no earlier proposals shown.
    m_discovery.reset();
    m_state->setDiscovery(true, std::nullopt);
    m_discovery = std::make_unique<SiteDiscovery>(
        m_parts.transfer, address, m_parts.clock.today(), m_state->iniSettings().harvest,
        [this](const DiscoveryReport& report) { m_state->setDiscovery(false, report); });
    m_discovery->start();
}

void Controller::cancelDiscovery() {
    // The state is touched only if it holds something to clear, which spares followers a needless
    // change.
    m_discovery.reset();
    // The next opening of the dialog starts with no proposals.
    if (m_state->discoveryRunning() || m_state->discoveryReport())
        m_state->setDiscovery(false, std::nullopt);
}

}  // namespace bm
