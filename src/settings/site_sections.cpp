/*
 * Keeps the per-site sections of brindlemark.ini in step with the catalogue. Reading goes through
 * QSettings; it keeps only the table's keys of sites that have a row, and reports any value a key
 * cannot take. Writing does not use QSettings. withSiteSections splits the old text into lines and
 * replays the recorded section moves in order. Then, for each row's name, it sets or removes each
 * table key by editing lines directly, so comments, unknown keys and other sections stay. The
 * three edit functions change the in-memory map, and the rename and drop functions also queue the
 * moves a later save replays.
 */
#include "settings/site_sections.h"

#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>

#include "settings/harvest_settings.h"
#include "settings/ini_text.h"
#include "settings/site_setting_table.h"

namespace bm {

namespace {

constexpr const char* kSitePrefix = "Site ";

using SectionLines = std::vector<std::string>;

// These characters are written %XX in a section name: controls, DEL, the ini punctuation in
// kSpecial, and a blank, but a blank only at the first or last place, where trimming would lose
// it.
bool escapedInSection(unsigned char c, bool atEdge) {
    static const std::string kSpecial = "%\\/[];#=\",";
    return c < 0x20 || c == 0x7f || kSpecial.find(static_cast<char>(c)) != std::string::npos ||
           (atEdge && c == ' ');
}

// Gives -1 for a character that is no hex digit, so callers can test a digit with >= 0.
int hexDigit(QChar c) {
    bool ok = false;
    const int value = QString(c).toInt(&ok, 16);
    return ok ? value : -1;
}

// A section's name as QSettings reads its header: %XX and %UXXXX are
// characters, a backslash is a slash.
std::string unescapedSection(const std::string& header) {
    const QString raw = QString::fromUtf8(header);
    QString name;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == QLatin1Char('\\')) {
            name += QLatin1Char('/');
        } else if (c == QLatin1Char('%') && i + 2 < raw.size() && raw[i + 1] != QLatin1Char('U') &&
                   hexDigit(raw[i + 1]) >= 0 && hexDigit(raw[i + 2]) >= 0) {
            // Two hex digits after % form one character, so "%3B" gives ';'.
            name += QChar(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2]));
            i += 2;
        } else if (c == QLatin1Char('%') && i + 5 < raw.size() && raw[i + 1] == QLatin1Char('U')) {
            bool ok = false;
            // Four hex digits after %U form one UTF-16 code unit. If they do not parse, the % is
            // kept as it is and the following characters are read as plain ones.
            const ushort unit = raw.mid(i + 2, 4).toUShort(&ok, 16);
            if (!ok) {
                name += c;
                continue;
            }
            name += QChar(unit);
            // Moves past U and the four digits; the loop's ++i then moves past the %.
            i += 5;
        } else {
            name += c;
        }
    }
    return name.toStdString();
}

// The site whose section the line heads; nothing for any other line.
std::optional<std::string> siteOfHeader(const std::string& line) {
    // The line is trimmed first, so an indented header still counts.
    const std::string text = iniTrimmed(line);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    const std::string name = unescapedSection(text.substr(1, text.size() - 2));
    // Only a section whose decoded name starts with "Site " belongs to a site.
    if (!name.starts_with(kSitePrefix)) return std::nullopt;
    return name.substr(std::string(kSitePrefix).size());
}

// Any line that starts with '[' ends a section, even a header that names no site.
bool isHeader(const std::string& line) {
    return iniTrimmed(line).starts_with('[');
}

// Headers are compared by decoded name, so differently escaped spellings of one name match; this
// gives the first such header.
std::optional<std::size_t> sectionOf(const SectionLines& lines, const std::string& site) {
    for (std::size_t at = 0; at < lines.size(); ++at)
        if (siteOfHeader(lines[at]) == site) return at;
    return std::nullopt;
}

// Gives one past the section's last line, which is the next header or the end of the text. Blank
// lines and comments before that header count as part of the section.
std::size_t sectionEnd(const SectionLines& lines, std::size_t header) {
    std::size_t end = header + 1;
    while (end < lines.size() && !isHeader(lines[end])) ++end;
    return end;
}

void eraseSection(SectionLines& lines, std::size_t header) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd(lines, header)));
}

// Repeats until no header of site is left, since a file may hold the same section more than once.
void dropSections(SectionLines& lines, const std::string& site) {
    while (const auto header = sectionOf(lines, site)) eraseSection(lines, *header);
}

// A line without '=', such as a comment or a blank line, gives an empty key.
std::string keyOfLine(const std::string& line) {
    const std::size_t equals = line.find('=');
    return equals == std::string::npos ? std::string() : iniTrimmed(line.substr(0, equals));
}

// The value of a line as an ini reader takes it: quotes and their escapes gone.
std::string valueOfLine(const std::string& line) {
    // Only lines that keyLines found, which hold '=', come here. A value in quotes loses its
    // quotes, and a backslash is dropped while the character after it is kept, so "a\"b" reads as
    // a"b.
    const std::string raw = iniTrimmed(line.substr(line.find('=') + 1));
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return raw;
    std::string value;
    for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 2 < raw.size()) ++i;
        value += raw[i];
    }
    return value;
}

// The key's lines in the section headed at header.
std::vector<std::size_t> keyLines(const SectionLines& lines, std::size_t header, const char* key) {
    std::vector<std::size_t> found;
    for (std::size_t at = header + 1; at < sectionEnd(lines, header); ++at)
        if (keyOfLine(lines[at]) == key) found.push_back(at);
    return found;
}

// Lines are erased from the back so the earlier indexes stay valid; places must be ascending, as
// keyLines gives them.
void eraseLines(SectionLines& lines, const std::vector<std::size_t>& places) {
    for (auto at = places.rbegin(); at != places.rend(); ++at)
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
}

std::size_t addSection(SectionLines& lines, const std::string& site) {
    // A blank line is added to part the new section from a last line that is not blank.
    if (!lines.empty() && !iniTrimmed(lines.back()).empty()) lines.emplace_back();
    // The header uses this file's escaping, which siteOfHeader decodes back to site.
    lines.push_back("[" + siteSectionName(site) + "]");
    return lines.size() - 1;
}

void addLine(SectionLines& lines, std::size_t header, const std::string& line) {
    // The line goes right after the section's last non-blank line, so blank lines before the next
    // header stay between the sections. In a section with only its header, the line follows the
    // header.
    std::size_t last = header;
    for (std::size_t at = header + 1; at < sectionEnd(lines, header); ++at)
        if (!iniTrimmed(lines[at]).empty()) last = at;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last + 1), line);
}

// One key of a site's section as the settings want it.
void setKey(SectionLines& lines, const std::string& site, const SiteSettingKey& key,
            const SiteSettings& settings) {
    // wanted is empty when the settings leave this key at its default.
    const std::optional<std::string> wanted = key.stored(settings);
    auto header = sectionOf(lines, site);
    std::vector<std::size_t> places =
        header ? keyLines(lines, *header, key.key) : std::vector<std::size_t>{};
    std::optional<std::string> held;
    bool readable = false;
    if (!places.empty()) {
        SiteSettings read;
        // The key's first line decides what the file holds. It is read into a scratch
        // SiteSettings, and held is its stored form, which is empty when the line reads as the
        // default.
        readable = key.take(read, valueOfLine(lines[places.front()]));
        if (readable) held = key.stored(read);
    }
    if (!wanted) {
        // A line that reads as the default, or could not be read, means
        // unset already; it stays as its writer left it.
        if (held) eraseLines(lines, places);
        return;
    }
    // The line already reads as the wanted value, so it stays untouched, with its quoting, spacing
    // and any later duplicates.
    if (readable && held == wanted) return;
    const std::string line = std::string(key.key) + "=" + iniValue(*wanted);
    // The key has no line yet: the section is created if needed and the line is added at its end.
    if (places.empty()) {
        if (!header) header = addSection(lines, site);
        addLine(lines, *header, line);
        return;
    }
    // The first line takes the value in place and the later lines of the same key go.
    lines[places.front()] = line;
    eraseLines(lines, {places.begin() + 1, places.end()});
}

// Runs after every key is set. A section with nothing but blank lines after its header is removed,
// header included; a comment or an unknown key keeps it.
void dropIfEmpty(SectionLines& lines, const std::string& site) {
    const auto header = sectionOf(lines, site);
    if (!header) return;
    for (std::size_t at = *header + 1; at < sectionEnd(lines, *header); ++at)
        if (!iniTrimmed(lines[at]).empty()) return;
    eraseSection(lines, *header);
}

// Turns a QSettings value into the text the table's take functions parse; for example, Include=a,b
// comes back as the list {a, b} and is joined to "a,b".
std::string settingText(const QVariant& value) {
    // A value with a comma reads back as a list; it is one text here.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

}  // namespace

// The site " A=B" becomes "Site %20A%3DB": the leading blank and the '=' are escaped, and bytes
// from 0x80 up pass unchanged.
std::string siteSectionName(const std::string& siteName) {
    std::string name = kSitePrefix;
    for (std::size_t i = 0; i < siteName.size(); ++i) {
        const auto c = static_cast<unsigned char>(siteName[i]);
        // The first and last index are the edges, where a blank is escaped.
        if (!escapedInSection(c, i == 0 || i + 1 == siteName.size())) {
            name += static_cast<char>(c);
            continue;
        }
        static const char kHex[] = "0123456789ABCDEF";
        name += '%';
        // The high half of the byte comes first, then the low half, in upper-case hex.
        name += kHex[c >> 4];
        name += kHex[c & 0xf];
    }
    return name;
}

SiteSectionsRead readSiteSections(const std::string& path, const std::vector<SiteEntry>& rows) {
    SiteSectionsRead read;
    // No file gives an empty result with no problems.
    if (!QFileInfo(QString::fromStdString(path)).isFile()) return read;
    // These are the names of catalogue rows; sections of any other name are ignored.
    std::set<std::string> names;
    for (const SiteEntry& row : rows) names.insert(row.name);
    const QSettings ini(QString::fromStdString(path), QSettings::IniFormat);
    for (const QString& entry : ini.allKeys()) {
        // A QSettings key reads group/key, and the group is what stands before the last slash.
        const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
        const QString group = entry.left(slash);
        // Keys outside any group (slash < 0), and keys in a group that does not start with "Site
        // ", are skipped.
        if (slash < 0 || !group.startsWith(QLatin1String(kSitePrefix))) continue;
        const std::string site =
            group.mid(qsizetype(std::string(kSitePrefix).size())).toStdString();
        const SiteSettingKey* key = nullptr;
        // Key names are compared exactly, letter case counting, unlike findSiteSetting.
        for (const SiteSettingKey& row : siteSettingTable())
            if (entry.mid(slash + 1) == QLatin1String(row.key)) key = &row;
        // Unknown keys, and sites without a row, are skipped.
        if (!key || !names.contains(site)) continue;
        const std::string text = settingText(ini.value(entry));
        // The site's entry is made on first use, even when take then fails; such empty entries are
        // removed below.
        SiteSettings& settings = read.settings[site];
        // A refused value leaves the key unset and adds a sentence that names the file, the
        // section, the key, the value and what is allowed.
        if (!key->take(settings, text))
            read.problems.push_back(std::string(kHarvestSettingsFileName) + ": [" +
                                    siteSectionName(site) + "] " + key->key + "=" + text +
                                    " is not " + siteAllowedValues(*key) +
                                    "; the site takes the global value.");
    }
    // A site whose keys all failed, or all read as defaults, gets no entry. This keeps
    // setSiteSettings' rule that default settings are no entry.
    std::erase_if(read.settings, [](const auto& entry) { return entry.second == SiteSettings{}; });
    return read;
}

std::string withSiteSections(const std::string& old, const SiteCatalogue& catalogue) {
    SectionLines lines = iniFileLines(old);
    // Moves run in edit order, so A renamed to B, then B renamed to C, ends with A's section named
    // C.
    for (const SiteCatalogue::SectionMove& move : catalogue.sectionMoves) {
        // An empty to drops from's sections; a rename to the same name does nothing.
        if (move.to.empty() || move.to == move.from) {
            if (move.to.empty()) dropSections(lines, move.from);
            continue;
        }
        // Any section already named to goes first, so the renamed section is the only one left.
        dropSections(lines, move.to);
        // Every header of from is renamed and escaped for the new name; the lines under it stay.
        while (const auto header = sectionOf(lines, move.from))
            lines[*header] = "[" + siteSectionName(move.to) + "]";
    }
    std::set<std::string> done;
    for (const SiteEntry& row : catalogue.rows) {
        // Each name is handled once, even when several rows share it.
        if (!done.insert(row.name).second) continue;
        const SiteSettings settings = siteSettingsOf(catalogue, row.name);
        // Every table key is set or removed for every row, so a site without settings loses the
        // readable known keys its section still held.
        for (const SiteSettingKey& key : siteSettingTable()) setKey(lines, row.name, key, settings);
        dropIfEmpty(lines, row.name);
    }
    return iniFileText(lines, old);
}

void siteSettingsRenamed(SiteCatalogue& catalogue, const std::string& from, const std::string& to) {
    if (from == to) return;
    // to's old settings are thrown away, and from's settings, if any, move to to.
    auto entry = catalogue.siteSettings.extract(from);
    catalogue.siteSettings.erase(to);
    if (entry) {
        entry.key() = to;
        catalogue.siteSettings.insert(std::move(entry));
    }
    // The move is recorded even when from had no entry, so the file's section of from still
    // follows and a stale section of to still goes.
    catalogue.sectionMoves.push_back({from, to});
}

void siteSettingsDropped(SiteCatalogue& catalogue, const std::string& name) {
    catalogue.siteSettings.erase(name);
    // A move with an empty to makes the next save remove every section of the site.
    catalogue.sectionMoves.push_back({name, {}});
}

void setSiteSettings(SiteCatalogue& catalogue, const std::string& name,
                     const SiteSettings& settings) {
    // Default settings erase the entry, so siteSettingsOf gives the defaults either way.
    if (settings == SiteSettings{})
        catalogue.siteSettings.erase(name);
    else
        catalogue.siteSettings[name] = settings;
}

}  // namespace bm
