#pragma once

#include <string>

namespace bm {

inline constexpr const char* kHarvestSettingsFileName = "brindlemark.ini";

// What a page without text markers gives the book.
enum class UnmarkedPages { Readable, TitleOnly };

// What becomes of articles that tell the same story as another by their text:
// merged into the first (within a cycle) and skipped (across days), or kept.
enum class SameStory { Merge, Keep };

// A whole-number setting and the values it takes.
struct NumberSetting {
    const char* key;
    int defaultValue;
    int minimum;
    int maximum;
};

inline constexpr NumberSetting kConnectionsSetting{"Connections", 8, 1, 32};
inline constexpr NumberSetting kBuildAttemptsSetting{"BuildAttempts", 5, 1, 1000};
inline constexpr NumberSetting kOldestArticleDaysSetting{"OldestArticleDays", 2, 0, 3650};
inline constexpr NumberSetting kStallSecondsSetting{"StallSeconds", 60, 1, 3600};
inline constexpr NumberSetting kHistoryDaysSetting{"HistoryDays", 30, 1, 3650};
inline constexpr NumberSetting kFetchSecondsSetting{"FetchSeconds", 120, 1, 3600};
inline constexpr NumberSetting kCycleMinutesSetting{"CycleMinutes", 30, 1, 1440};

// The settings of section [Harvest] of brindlemark.ini in the data folder:
// how the cycle fetches and reads. The file's reader, writer and the
// Settings dialog take them from the table of ini_setting_table.h.
struct HarvestSettings {
    // Fetches at once, and connections to one host.
    int connections = kConnectionsSetting.defaultValue;
    // Attempts of the converter in an unattended run.
    int buildAttempts = kBuildAttemptsSetting.defaultValue;
    UnmarkedPages unmarkedPages = UnmarkedPages::Readable;
    // Feed items older than this many days are left out.
    int oldestArticleDays = kOldestArticleDaysSetting.defaultValue;
    // A fetch that moves nothing for this long fails.
    int stallSeconds = kStallSecondsSetting.defaultValue;
    // Certificates to trust instead of the system's; empty: the system's.
    std::string caFile;
    // Articles delivered in a book are left out of later books.
    bool history = true;
    int historyDays = kHistoryDaysSetting.defaultValue;
    // The most one fetch may take, from start to last byte, whatever its speed.
    int fetchSeconds = kFetchSecondsSetting.defaultValue;
    // The most a whole cycle may take; past it the cycle stops.
    int cycleMinutes = kCycleMinutesSetting.defaultValue;
    SameStory sameStory = SameStory::Merge;

    friend bool operator==(const HarvestSettings&, const HarvestSettings&) = default;
};

// The settings of section [Book].
struct BookSettings {
    // An existing book of the same name is replaced (atomically) instead of
    // the new one taking a free name.
    bool overwrite = false;

    friend bool operator==(const BookSettings&, const BookSettings&) = default;
};

}  // namespace bm
