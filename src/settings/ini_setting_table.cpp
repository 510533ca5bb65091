/*
 * Builds, on first use, the list of rows describing every setting, and looks rows up by section
 * and key. Each row's kind holds plain function pointers that reach one member of IniSettings. The
 * field template makes these from a pair of member pointers given as template arguments, so
 * nothing is captured. The choice template also keeps an array of enum values whose order must
 * match the order of the options offered. findIniSetting scans that one static table, so the
 * pointers it returns stay valid while the program runs.
 */
#include "settings/ini_setting_table.h"

#include <QLatin1String>
#include <QString>
#include <array>
#include <type_traits>
#include <utility>

#include "text/failure.h"
#include "text/host_port.h"

namespace bm {

namespace {

// The section names are written without brackets, both here and in IniSetting::section.
constexpr const char* kHarvest = "Harvest";
constexpr const char* kImages = "Images";
constexpr const char* kBook = "Book";
constexpr const char* kDelivery = "Delivery";

// The field Member of the section Section of IniSettings.
template <auto Section, auto Member>
constexpr auto field() {
    using Value = std::remove_cvref_t<decltype(std::declval<IniSettings&>().*Section.*Member)>;
    // Captureless lambdas convert to the function pointers IniField holds. Example:
    // field<&IniSettings::harvest, &HarvestSettings::connections>() reaches s.harvest.connections.
    return IniField<Value>{[](IniSettings& s) -> Value& { return s.*Section.*Member; },
                           [](const IniSettings& s) -> const Value& { return s.*Section.*Member; }};
}

// The enum field Member of Section, whose values are Values in the order of
// the options the setting offers.
template <auto Section, auto Member, auto... Values>
ChoiceKind choice(std::vector<ChoiceOption> options) {
    // Option i of the row writes values[i], so Values must follow the order of the options given.
    static constexpr std::array values{Values...};
    return {std::move(options),
            [](const IniSettings& s) {
                // Scans for the stored enum value and stops at the last place. A value not in the
                // list before then gives the last place. Example: for StartTls, Tls, None, a
                // setting of Tls gives 1.
                std::size_t at = 0;
                while (at + 1 < values.size() && values[at] != s.*Section.*Member) ++at;
                return at;
            },
            [](IniSettings& s, std::size_t at) { s.*Section.*Member = values.at(at); }};
}

IniSetting number(const char* section, const NumberSetting& range, IniField<int> where,
                  const char* controlName, const char* caption, const char* needsFlag = nullptr) {
    // The key comes from the NumberSetting, so each number row's key and range come from one
    // object.
    return {section, range.key, caption, controlName, WholeNumberKind{range, where}, needsFlag};
}

// The fields of one section.
template <auto Member>
constexpr auto harvestField() {
    // Fixes the section for harvestField, imageField, bookField and deliveryField, so each row
    // names only its member.
    return field<&IniSettings::harvest, Member>();
}
template <auto Member>
constexpr auto imageField() {
    return field<&IniSettings::images, Member>();
}
template <auto Member>
constexpr auto bookField() {
    return field<&IniSettings::book, Member>();
}
template <auto Member>
constexpr auto deliveryField() {
    return field<&IniSettings::delivery, Member>();
}

template <auto Member>
IniSetting deliveryText(const char* key, const char* controlName, const char* caption,
                        const char* emptyMeaning, const char* folderTitle = nullptr) {
    // Builds a text row without a problem check; SmtpServer is written out in full below so it can
    // carry one.
    return {kDelivery, key, caption, controlName,
            TextKind{deliveryField<Member>(), emptyMeaning, folderTitle}};
}

// A mail server that no mailing could reach; empty (no server) is for
// MailTo to judge.
std::optional<std::string> mailServerProblem(const std::string& value) {
    // An empty value passes here without being judged.
    if (value.empty()) return std::nullopt;
    try {
        // Only a thrown Failure counts as a problem, and its description becomes the sentence. The
        // parsed host and port are discarded.
        parseHostPort(value, "SmtpServer");
    } catch (const Failure& failure) {
        return failure.description();
    }
    return std::nullopt;
}

// [Delivery]: where the book goes once built. The password is no setting.
std::vector<IniSetting> deliveryRows() {
    // Rows come in the order the dialog shows them and a new file lists them. MailFrom and
    // SmtpServer show nothing in an empty box. SmtpSecurity's first option, "starttls", maps to
    // SmtpSecurity::StartTls.
    return {
        deliveryText<&DeliverySettings::mailTo>(
            "MailTo", "mailTo", "Mail the book to (addresses, comma-separated):", "Not mailed"),
        deliveryText<&DeliverySettings::mailFrom>("MailFrom", "mailFrom", "Mail from:", ""),
        {kDelivery, "SmtpServer", "Mail server (host:port):", "smtpServer",
         TextKind{deliveryField<&DeliverySettings::smtpServer>(), "", nullptr, mailServerProblem}},
        {kDelivery, "SmtpSecurity", "Mail server connection:", "smtpSecurity",
         choice<&IniSettings::delivery, &DeliverySettings::smtpSecurity, SmtpSecurity::StartTls,
                SmtpSecurity::Tls, SmtpSecurity::None>(
             {{"starttls", "STARTTLS"},
              {"tls", "TLS"},
              {"none", "None (only a server on this machine)"}})},
        deliveryText<&DeliverySettings::smtpUser>("SmtpUser", "smtpUser",
                                                  "Mail server login:", "No login"),
        deliveryText<&DeliverySettings::smtpPasswordCommand>(
            "SmtpPasswordCommand", "smtpPasswordCommand",
            "Command printing the password (empty: the keyring):", "The desktop's keyring"),
        number(kDelivery, kMailMaxMBSetting, deliveryField<&DeliverySettings::mailMaxMB>(),
               "mailMaxMB", "Largest book to mail (MB):"),
        deliveryText<&DeliverySettings::copyTo>(
            "CopyTo", "copyTo", "Copy the book to the reader's folder:", "Not copied",
            "Locate the Reader's Folder"),
    };
}

std::vector<IniSetting> makeTable() {
    // A needsFlag of "History" or "Enabled" names a flag key in the row's own section, so those
    // flag rows come first in their sections.
    std::vector<IniSetting> table{
        number(kHarvest, kConnectionsSetting, harvestField<&HarvestSettings::connections>(),
               "connections", "Connections at once:"),
        number(kHarvest, kStallSecondsSetting, harvestField<&HarvestSettings::stallSeconds>(),
               "stallSeconds", "A stalled fetch fails after (seconds):"),
        number(kHarvest, kFetchSecondsSetting, harvestField<&HarvestSettings::fetchSeconds>(),
               "fetchSeconds", "The most one fetch may take (seconds):"),
        number(kHarvest, kCycleMinutesSetting, harvestField<&HarvestSettings::cycleMinutes>(),
               "cycleMinutes", "The most a whole cycle may take (minutes):"),
        number(kHarvest, kOldestArticleDaysSetting,
               harvestField<&HarvestSettings::oldestArticleDays>(), "oldestArticleDays",
               "Oldest feed article (days):"),
        {kHarvest, "UnmarkedPages", "A page without text markers gives:", "unmarkedPages",
         choice<&IniSettings::harvest, &HarvestSettings::unmarkedPages, UnmarkedPages::Readable,
                UnmarkedPages::TitleOnly>(
             {{"Readable", "Its readable text"}, {"TitleOnly", "Its title only"}})},
        {kHarvest, "SameStory", "The same story told again (by its text):", "sameStory",
         choice<&IniSettings::harvest, &HarvestSettings::sameStory, SameStory::Merge,
                SameStory::Keep>({{"merge",
                                   "Merged into the first, skipped when delivered "
                                   "before"},
                                  {"keep", "Kept every time"}})},
        {kHarvest, "History", "Leave out articles an earlier book delivered", "history",
         FlagKind{harvestField<&HarvestSettings::history>()}},
        number(kHarvest, kHistoryDaysSetting, harvestField<&HarvestSettings::historyDays>(),
               "historyDays", "Remember delivered articles (days):", "History"),
        number(kHarvest, kBuildAttemptsSetting, harvestField<&HarvestSettings::buildAttempts>(),
               "buildAttempts", "Converter attempts (unattended):"),
        {kHarvest, "CaFile", "Certificates to trust (empty: the system's):", "caFile",
         FileKind{harvestField<&HarvestSettings::caFile>(), "The system's certificates",
                  "Locate Certificates", "Certificates|*.pem;*.crt|All Files|*",
                  "The certificates file %1 cannot be read. Leave the box empty to trust the "
                  "system's certificates."}},
        {kImages, "Enabled", "Put the articles' images in EPUB books", "imagesEnabled",
         FlagKind{imageField<&ImageSettings::enabled>()}},
        number(kImages, kMaxWidthSetting, imageField<&ImageSettings::maxWidth>(), "maxWidth",
               "Largest image width (pixels):", "Enabled"),
        number(kImages, kMaxHeightSetting, imageField<&ImageSettings::maxHeight>(), "maxHeight",
               "Largest image height (pixels):", "Enabled"),
        {kImages, "Grayscale", "Images in greys only", "grayscale",
         FlagKind{imageField<&ImageSettings::grayscale>()}, "Enabled"},
        number(kImages, kJpegQualitySetting, imageField<&ImageSettings::jpegQuality>(),
               "jpegQuality", "JPEG quality (1 to 100):", "Enabled"),
        number(kImages, kMaxBytesSetting, imageField<&ImageSettings::maxBytes>(), "maxBytes",
               "Largest image file (bytes):", "Enabled"),
        number(kImages, kMaxMegapixelsSetting, imageField<&ImageSettings::maxMegapixels>(),
               "maxMegapixels", "Largest image (megapixels):", "Enabled"),
        {kBook, "Overwrite", "Replace a book of the same name", "overwrite",
         FlagKind{bookField<&BookSettings::overwrite>()}},
    };
    // The delivery rows go after [Book], so [Delivery] is listed last. They are moved out of the
    // temporary vector deliveryRows returns.
    for (IniSetting& row : deliveryRows()) table.push_back(std::move(row));
    return table;
}

// Decodes name as UTF-8 and compares it with the row's name without regard to letter case, so
// "harvest" matches "Harvest".
bool sameName(std::string_view name, const char* wanted) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
               .compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

}  // namespace

const std::vector<IniSetting>& iniSettingTable() {
    // A function-local static is built once, on the first call, and C++ makes that first build
    // safe across threads.
    static const std::vector<IniSetting> table = makeTable();
    return table;
}

// A linear scan that returns the first row whose section and key both match; it returns nullptr
// when none does.
const IniSetting* findIniSetting(std::string_view section, std::string_view key) {
    for (const IniSetting& setting : iniSettingTable())
        if (sameName(section, setting.section) && sameName(key, setting.key)) return &setting;
    return nullptr;
}

}  // namespace bm
