#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "settings/unread_lines.h"
#include "story/story_history_index.h"
#include "story/story_sketch.h"
#include "text/date_tokens.h"

namespace bm {

inline constexpr const char* kHistoryFileName = "history.txt";

// An article that went into a book, and the sketch of its text when it had one.
struct DeliveredArticle {
    std::string address;
    std::optional<StorySketch> sketch;
};

// The addresses of the articles that went into built books, each with the
// date of its book and the sketch of its story, so that later cycles leave
// them out, also when the story comes back under a new address. The file
// holds one "YYYY-MM-DD address sketch" a line; a line of an older file,
// without a sketch, still reads.
class DeliveryHistory {
public:
    // The history of the file at path, entries older than days before today
    // dropped (one exactly days old stays); empty without the file. Lines
    // that are no entry, or dated after tomorrow, are kept aside, in their
    // place. Throws Failure kFileIo when the file exists but cannot be read.
    static DeliveryHistory load(const std::string& path, const CivilDate& today, int days);

    bool contains(const std::string& address) const;
    void add(const std::vector<std::string>& addresses, const CivilDate& date);
    void addStories(const std::vector<DeliveredArticle>& articles, const CivilDate& date);
    // The entries that keep a sketch, in the file's order.
    std::vector<DeliveredStory> stories() const;
    std::size_t size() const { return m_entries.size(); }
    // The lines of the file that are no entry, in file order.
    std::vector<UnreadLines> unreadLines() const;

    // The file's text, oldest entry first and the lines that are no entry
    // where they stood, each line ended by CR LF.
    std::string text() const;
    // Writes the file whole or not at all; throws Failure kFileIo.
    void save(const std::string& path) const;

private:
    struct Entry {
        CivilDate date;
        std::size_t order;  // keeps the file's order among equal dates
        std::optional<StorySketch> sketch;
    };
    struct Unread {
        std::size_t order;  // its place among the entries
        UnreadLines lines;
    };
    void readLine(int number, std::string_view line, std::chrono::sys_days oldest,
                  std::chrono::sys_days newest);

    std::unordered_map<std::string, Entry> m_entries;
    std::vector<Unread> m_unread;
    std::size_t m_next = 0;
};

// "YYYY-MM-DD", and back; nothing for a text that is no date.
std::string isoDate(const CivilDate& date);
std::optional<CivilDate> parseIsoDate(std::string_view text);

}  // namespace bm
