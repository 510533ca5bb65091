#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/harvest_settings.h"
#include "settings/ini_settings.h"
#include "settings/site_settings.h"

namespace bm {

inline constexpr NumberSetting kMaxArticlesSetting{"MaxArticles", 0, 0, 1000};

// What kind of value a key of a site's section takes, for the panel that
// edits it.
enum class SiteValueKind { WholeNumber, Flag, Choice, Pattern, File };

// One key of a site's own section of brindlemark.ini.
struct SiteSettingKey {
    const char* key;
    SiteValueKind kind;
    // The catalogue dialog's caption for it, and the start of its controls'
    // object names.
    const char* caption;
    const char* controlName;
    // What it does, for the help text.
    const char* meaning;
    // The words of a flag or a choice, the first the site's default.
    std::vector<const char*> words;
    // Sets the value from text as the file holds it (blanks at either end,
    // and the letter case of a word, not counting); false, settings unchanged,
    // when the key does not take it.
    bool (*take)(SiteSettings&, std::string_view);
    // The value as the file holds it; nothing when unset.
    std::optional<std::string> (*stored)(const SiteSettings&);
    // Unsets it: the site takes the global value, or the key's default.
    void (*unset)(SiteSettings&);
    // The value a site without the key takes.
    std::string (*global)(const IniSettings&);
};

// Every key of a site's section, in the order the panel, the help and
// "--site NAME --show" list them.
const std::vector<SiteSettingKey>& siteSettingTable();

// The key of that name, letter case not counting; nullptr when there is none.
const SiteSettingKey* findSiteSetting(std::string_view key);

// What the key takes, worded to end a sentence: "a whole number from 0 to
// 1000", "true or false", "page, feed or auto".
std::string siteAllowedValues(const SiteSettingKey& key);

// Why text is no value the key takes, in one sentence naming the key; nothing
// when it is one (nothing is one: the site takes the global value). Stricter than take: a cookie
// file must be one this user may read, as anything typed is checked.
std::optional<std::string> siteValueRefusal(const SiteSettingKey& key, std::string_view text);

// One "Key=VALUE" of the command line, checked as the catalogue dialog
// checks it. A cookie file's path is made absolute.
struct SiteAssignment {
    const SiteSettingKey* key = nullptr;
    // As the file will hold it; empty: the key is unset.
    std::string value;
};

// Throws Failure kRefused with one sentence naming the key and what it takes.
SiteAssignment parseSiteAssignment(std::string_view text);

// The assignment made on settings.
void assignSiteValue(const SiteAssignment& assignment, SiteSettings& settings);

}  // namespace bm
