/*
 * Maps a site's own settings to and from namespaced attributes of an OPML outline, walking
 * siteSettingTable both ways so export and import cover the same keys. Each attribute name is the
 * table key with its first letter lowered, and keys of kind File are skipped in both directions.
 */
#include "app/opml_site_settings.h"

#include "settings/site_setting_table.h"

namespace bm {

namespace {

// "maxArticles" for MaxArticles: attribute names in OPML are lowerCamelCase.
std::string opmlAttributeName(const SiteSettingKey& key) {
    std::string name = key.key;
    if (!name.empty() && name.front() >= 'A' && name.front() <= 'Z') name.front() += 'a' - 'A';
    return name;
}

bool exported(const SiteSettingKey& key) {
    return key.kind != SiteValueKind::File;
}

}  // namespace

std::string opmlSiteAttributes(const SiteSettings& settings,
                               std::string (*escape)(const std::string&)) {
    std::string attributes;
    for (const SiteSettingKey& key : siteSettingTable()) {
        const auto value = key.stored(settings);
        if (value && exported(key))
            attributes += " brindlemark:" + opmlAttributeName(key) + "=\"" + escape(*value) + "\"";
    }
    return attributes;
}

SiteSettings opmlSiteSettings(const std::function<std::string(const char*)>& attribute) {
    SiteSettings settings;
    for (const SiteSettingKey& key : siteSettingTable()) {
        if (!exported(key)) continue;
        const std::string value = attribute(opmlAttributeName(key).c_str());
        // An absent or blank attribute leaves the setting unset.
        if (!value.empty()) key.take(settings, value);
    }
    return settings;
}

}  // namespace bm
