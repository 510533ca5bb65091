/*
 * Shows or changes one site's own settings from the command line. runSiteCommand loads the
 * catalogue, reports unreadable lines and refuses an unknown site name. It then either prints
 * every key of siteSettingTable with the site's value or the global fallback, or parses all
 * KEY=VALUE texts and rewrites the site sections of brindlemark.ini. A cookie file is shown as its
 * path and a count of lines, so its contents never reach the output.
 */
#include "app/site_commands.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "settings/catalogue_editor.h"
#include "settings/catalogue_files.h"
#include "settings/data_folder.h"
#include "settings/ini_settings.h"
#include "settings/private_files.h"
#include "settings/site_sections.h"
#include "settings/site_setting_table.h"
#include "settings/whole_file.h"
#include "text/failure.h"

namespace bm {

namespace {

int siteRefused(const std::string& sentence) {
    std::cerr << "brindlemark: " << sentence << '\n';
    return kExitUsage;
}

// The cookies of a Netscape cookies.txt: lines of seven fields separated by
// tabs; "#HttpOnly_" begins a cookie, any other "#" a comment.
int cookieCount(const std::string& bytes) {
    std::istringstream lines(bytes);
    int count = 0;
    // A trailing carriage return is dropped, so files with CRLF endings count the same.
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        constexpr std::string_view kHttpOnly = "#HttpOnly_";
        // A "#HttpOnly_" line loses the prefix and is then checked like any other line. A line
        // with exactly six tabs, that is seven fields, is one cookie.
        if (line.starts_with(kHttpOnly))
            line.erase(0, kHttpOnly.size());
        else if (line.starts_with('#'))
            continue;
        if (std::count(line.begin(), line.end(), '\t') == 6) ++count;
    }
    return count;
}

// "/home/u/cookies.txt (3 cookies)": never a cookie's name or value.
std::string cookieFileText(const std::string& path) {
    std::optional<std::string> bytes;
    try {
        // A read error and a missing file (nullopt) give different notes after the path.
        bytes = readWholeFile(path);
    } catch (const Failure&) {
        return path + " (cannot be read)";
    }
    if (!bytes) return path + " (no such file)";
    const int count = cookieCount(*bytes);
    return path + " (" + std::to_string(count) + (count == 1 ? " cookie)" : " cookies)");
}

std::string shownValue(const SiteSettingKey& key, const SiteSettings& settings,
                       const IniSettings& global) {
    // The site's own value wins. Where it has none, the global value is shown in parentheses, or
    // "none" when that is empty.
    if (const auto value = key.stored(settings))
        return key.kind == SiteValueKind::File ? cookieFileText(*value) : *value;
    const std::string globalValue = key.global(global);
    return "(global: " + (globalValue.empty() ? std::string("none") : globalValue) + ")";
}

int showSite(const SiteCatalogue& catalogue, const std::string& name) {
    const SiteSettings settings = siteSettingsOf(catalogue, name);
    // The global settings are read from brindlemark.ini each time, for the fallback texts.
    const IniSettings global = loadIniSettings(dataFile(kHarvestSettingsFileName)).settings;
    for (const SiteSettingKey& key : siteSettingTable())
        std::cout << key.key << '=' << shownValue(key, settings, global) << '\n';
    std::cout.flush();
    return kExitDone;
}

int setSiteValues(SiteCatalogue& catalogue, const std::string& name,
                  const std::vector<std::string>& texts) {
    std::vector<SiteAssignment> assignments;
    std::vector<std::string> refusals;
    // Every value is checked before the file is touched.
    for (const std::string& text : texts) {
        // Unlike --set without a site, every text is parsed and every refusal is printed before
        // giving up.
        try {
            assignments.push_back(parseSiteAssignment(text));
        } catch (const Failure& failure) {
            refusals.push_back(failure.description());
        }
    }
    if (!refusals.empty()) {
        for (const std::string& sentence : refusals) siteRefused(sentence);
        return kExitUsage;
    }
    // Values are applied to a copy of the site's settings, which is then stored back into the
    // catalogue; withSiteSections turns the catalogue into the ini's site sections.
    SiteSettings settings = siteSettingsOf(catalogue, name);
    for (const SiteAssignment& assignment : assignments) assignSiteValue(assignment, settings);
    setSiteSettings(catalogue, name, settings);
    const std::string path = dataFile(kHarvestSettingsFileName);
    // A missing file reads as empty text. The file is written only when the rebuilt text differs,
    // so a set that changes nothing leaves it untouched.
    const std::string old = readWholeFile(path).value_or("");
    const std::string text = withSiteSections(old, catalogue);
    if (text != old) {
        createPrivateFolder(dataFolder());
        writeFilesWhole({{path, text}});
    }
    return kExitDone;
}

}  // namespace

int runSiteCommand(const CommandLine& line) {
    const std::string name = line.value("site");
    SiteCatalogue catalogue;
    try {
        CatalogueEditor(catalogue, dataFolder()).formLoad();
        for (const std::string& report : unreadReports(catalogue)) std::cerr << report << '\n';
        if (lastRowNamed(catalogue.rows, name) < 0)
            return siteRefused("There is no site named " + name + ".");
        if (line.command == Command::Show) return showSite(catalogue, name);
        return setSiteValues(catalogue, name, line.operands);
    } catch (const Failure& failure) {
        // A failure thrown anywhere above, the write included, ends here: kRefused maps to a usage
        // error and anything else to a failed run.
        std::cerr << "brindlemark: " << failure.description() << '\n';
        return failure.number() == failure::kRefused ? kExitUsage : kExitFailed;
    }
}

}  // namespace bm
