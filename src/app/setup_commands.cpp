/*
 * Carries out the set-up commands against the data folder without a window. runSetupCommand
 * dispatches on the command, and the site-list changes share changeSites: it loads news.txt and
 * user.txt through a CatalogueEditor, runs one SiteChange, and writes both files only when the
 * change returns no refusal sentences. A thrown Failure becomes one line on standard error and an
 * exit status, kExitUsage for a refusal and kExitFailed otherwise. Per-site settings and --show
 * are handed on to runSiteCommand.
 */
#include "setup_commands.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/opml.h"
#include "app/site_commands.h"
#include "command_line.h"
#include "settings/catalogue_editor.h"
#include "settings/catalogue_files.h"
#include "settings/data_folder.h"
#include "settings/ini_settings.h"
#include "settings/private_files.h"
#include "settings/site_texts.h"
#include "text/failure.h"

namespace bm {

namespace {

using Operands = std::vector<std::string>;
// The sentences of a refused change; none when it was made.
using Refusals = std::vector<std::string>;
using SiteChange = Refusals (*)(CatalogueEditor&, const SiteCatalogue&, const Operands&);

// Each refusal sentence gets its own prefixed line, and any refusal means kExitUsage.
int refused(const Refusals& sentences) {
    for (const std::string& sentence : sentences) std::cerr << "brindlemark: " << sentence << '\n';
    return kExitUsage;
}

// A Failure numbered failure::kRefused counts as bad usage; any other counts as a failed run.
int failed(const Failure& failure) {
    std::cerr << "brindlemark: " << failure.description() << '\n';
    return failure.number() == failure::kRefused ? kExitUsage : kExitFailed;
}

int setValues(const Operands& texts) {
    std::vector<IniAssignment> assignments;
    // parseIniAssignment throws on the first bad text, so only that one is reported and nothing is
    // written. The folder is created only once every text has parsed.
    try {
        // Every value is checked before the file is touched.
        for (const std::string& text : texts) assignments.push_back(parseIniAssignment(text));
        createPrivateFolder(dataFolder());
        writeIniValues(assignments, dataFile(kHarvestSettingsFileName));
    } catch (const Failure& failure) {
        return failed(failure);
    }
    return kExitDone;
}

// Turns the editor's notices into refusal sentences; an empty list means the change was made.
Refusals sentences(const std::vector<Notice>& notices) {
    Refusals texts;
    for (const Notice& notice : notices) texts.push_back(notice.text);
    return texts;
}

Refusals sentences(const std::optional<Notice>& notice) {
    return notice ? Refusals{notice->text} : Refusals{};
}

std::string noSiteNamed(const std::string& name) {
    return "There is no site named " + oneLineText(name) + ".";
}

Refusals addSite(CatalogueEditor& editor, const SiteCatalogue&, const Operands& operands) {
    return sentences(editor.addSite({operands.at(0), operands.at(1), operands.at(2)}));
}

// A negative row from lastRowNamed means no site has the name.
bool named(const SiteCatalogue& catalogue, const std::string& name) {
    return lastRowNamed(catalogue.rows, name) >= 0;
}

Refusals removeSite(CatalogueEditor& editor, const SiteCatalogue& catalogue,
                    const Operands& operands) {
    // An unknown name is refused here, before the editor is asked to remove it.
    if (!named(catalogue, operands.at(0))) return {noSiteNamed(operands.at(0))};
    return sentences(editor.removeSite(operands.at(0)));
}

Refusals queueSite(CatalogueEditor& editor, const SiteCatalogue& catalogue,
                   const Operands& operands) {
    if (!named(catalogue, operands.at(0))) return {noSiteNamed(operands.at(0))};
    return sentences(editor.queueSite(operands.at(0)));
}

Refusals unqueueSite(CatalogueEditor& editor, const SiteCatalogue&, const Operands& operands) {
    // unqueueSite reports only success or not, so the refusal sentence is built here from the
    // name.
    if (!editor.unqueueSite(operands.at(0)))
        return {oneLineText(operands.at(0)) + " is not in the queue."};
    return {};
}

// Lines of news.txt or user.txt that could not be read are named once; they
// stay in the files.
void reportUnreadLines(const SiteCatalogue& catalogue) {
    for (const std::string& report : unreadReports(catalogue)) std::cerr << report << '\n';
}

// Loads news.txt and user.txt, makes the change, and writes both whole.
int changeSites(SiteChange change, const Operands& operands) {
    // The editor is built over this catalogue and the change gets both, so the files saved below
    // hold what the editor did to it.
    SiteCatalogue catalogue;
    const std::string folder = dataFolder();
    CatalogueEditor editor(catalogue, folder);
    try {
        editor.formLoad();
        reportUnreadLines(catalogue);
        const Refusals refusals = change(editor, catalogue, operands);
        // A refusal returns before the folder is created or anything is written, so a refused
        // change leaves both files as they were.
        if (!refusals.empty()) return refused(refusals);
        createPrivateFolder(folder);
        saveCatalogueFiles(catalogue, folder);
    } catch (const Failure& failure) {
        return failed(failure);
    }
    return kExitDone;
}

int listSites() {
    SiteCatalogue catalogue;
    try {
        // A load failure ends the listing before anything is printed; unread lines are reported
        // only after a successful load, on standard error.
        CatalogueEditor(catalogue, dataFolder()).formLoad();
    } catch (const Failure& failure) {
        return failed(failure);
    }
    reportUnreadLines(catalogue);
    for (std::size_t row = 0; row < catalogue.rows.size(); ++row) {
        const SiteEntry& site = catalogue.rows[row];
        // A site counts as queued when any queue entry bears exactly its name.
        const bool queued =
            std::any_of(catalogue.queue.begin(), catalogue.queue.end(),
                        [&](const QueueEntry& entry) { return entry.name == site.name; });
        // One line per site: name, index address and mask separated by tabs, with a fourth
        // "queued" field only for queued sites.
        std::cout << site.name << '\t' << site.indexUrl << '\t' << site.newsMask
                  << (queued ? "\tqueued" : "") << '\n';
    }
    std::cout.flush();
    return kExitDone;
}

// The feeds of an OPML file join the catalogue; the outcome is one line.
int importOpml(const std::string& path) {
    SiteCatalogue catalogue;
    const std::string folder = dataFolder();
    try {
        CatalogueEditor(catalogue, folder).formLoad();
        // importOpmlFile adds to the loaded catalogue, which is then saved whole. The report line
        // reaches standard output only after the save succeeded.
        const OpmlImport imported = importOpmlFile(path, catalogue);
        createPrivateFolder(folder);
        saveCatalogueFiles(catalogue, folder);
        std::cout << importReport(imported, path) << std::endl;
    } catch (const Failure& failure) {
        std::cerr << "brindlemark: " << failure.description() << '\n';
        // Unlike failed(), every failure here, refused or not, exits with kExitFailed.
        return kExitFailed;
    }
    return kExitDone;
}

int exportOpml(const std::string& path) {
    SiteCatalogue catalogue;
    try {
        CatalogueEditor(catalogue, dataFolder()).formLoad();
        // Nothing is saved back to the catalogue files here.
        exportOpmlFile(catalogue, path);
    } catch (const Failure& failure) {
        return failed(failure);
    }
    return kExitDone;
}

}  // namespace

int runSetupCommand(const CommandLine& line) {
    switch (line.command) {
        case Command::Set:
            // --set with a --site value changes that site's section instead of the global
            // settings.
            if (line.has("site")) return runSiteCommand(line);
            return setValues(line.operands);
        case Command::Show:
            return runSiteCommand(line);
        case Command::AddSite:
            return changeSites(addSite, line.operands);
        case Command::RemoveSite:
            return changeSites(removeSite, line.operands);
        case Command::Queue:
            return changeSites(queueSite, line.operands);
        case Command::Unqueue:
            return changeSites(unqueueSite, line.operands);
        case Command::ListSites:
            return listSites();
        case Command::ImportOpml:
            return importOpml(line.operands.at(0));
        case Command::ExportOpml:
            return exportOpml(line.operands.at(0));
        // These commands are not set-up commands; reaching here with one of them yields
        // kExitUsage.
        case Command::TestSite:
        case Command::Discover:
        case Command::Window:
        case Command::Unattended:
        case Command::Links:
        case Command::Article:
        case Command::Deliver:
        case Command::Compare:
        case Command::Help:
        case Command::Version:
            break;
    }
    return kExitUsage;
}

}  // namespace bm
