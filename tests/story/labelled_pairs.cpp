/*
 * Rebuilds the labelled pairs of a test set from two line files. readSources splits sources.txt
 * into named lists of paragraphs, each starting at a "@source NAME" line. loadLabelledPairs walks
 * pairs.txt, where a "@pair" header opens a pair and each "@text" opens one of its two texts;
 * every other line stands for paragraphs that paragraphsOf gives: literal, a range of source
 * paragraphs, or one source paragraph with words replaced, dropped or added. A text's paragraphs
 * are joined by blank lines, and any malformed line, missing paragraph or unreadable file throws
 * std::runtime_error.
 */
#include "labelled_pairs.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace bm::test {

namespace {

using Sources = std::map<std::string, std::vector<std::string>>;

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::vector<std::string> lines;
    // getline takes off only the '\n', so a CR before it stays in the line.
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    // Two separators in a row give an empty part between them; a trailing separator gives no empty
    // last part.
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

Sources readSources(const std::string& path) {
    Sources sources;
    std::vector<std::string>* current = nullptr;
    for (const std::string& line : linesOf(path)) {
        // 8 is the length of "@source "; lines before the first header are ignored, and a name
        // given twice keeps adding to the same list.
        if (line.starts_with("@source "))
            current = &sources[line.substr(8)];
        else if (current)
            current->push_back(line);
    }
    return sources;
}

const std::string& paragraphOf(const Sources& sources, const std::string& name, int index) {
    const auto found = sources.find(name);
    // Indexes count from 0 within one source.
    if (found == sources.end() || index < 0 ||
        static_cast<std::size_t>(index) >= found->second.size())
        throw std::runtime_error("no paragraph " + std::to_string(index) + " of " + name);
    return found->second[static_cast<std::size_t>(index)];
}

// "~ SOURCE INDEX OPS": rN:WORD replaces word N, dN drops it, iN:WORD adds WORD before it.
std::string editedParagraph(const Sources& sources, const std::vector<std::string>& parts) {
    const std::vector<std::string> words =
        split(paragraphOf(sources, parts[1], std::stoi(parts[2])), ' ');
    std::map<int, std::vector<std::string>> added;
    std::map<int, std::string> replaced;
    std::map<int, bool> dropped;
    for (std::size_t k = 3; k < parts.size(); ++k) {
        const std::string& op = parts[k];
        const std::size_t colon = op.find(':');
        // The number runs from after the op letter up to the colon, or to the end when there is
        // none, so "d4" drops word 4 and "r2:Y" replaces word 2.
        const int at =
            std::stoi(op.substr(1, colon == std::string::npos ? std::string::npos : colon - 1));
        const std::string word = colon == std::string::npos ? "" : op.substr(colon + 1);
        // Any op letter other than i or r counts as a drop.
        if (op[0] == 'i')
            added[at].push_back(word);
        else if (op[0] == 'r')
            replaced[at] = word;
        else
            dropped[at] = true;
    }
    std::string out;
    const auto append = [&out](const std::string& word) { out += (out.empty() ? "" : " ") + word; };
    // For words "a b c" with i1:X and r2:Y, this gives "a X b Y"; an addition at or past the word
    // count is never written, since only existing word indexes are walked.
    for (int at = 0; at < static_cast<int>(words.size()); ++at) {
        for (const std::string& word : added[at]) append(word);
        if (dropped[at]) continue;
        append(replaced.contains(at) ? replaced[at] : words[static_cast<std::size_t>(at)]);
    }
    return out;
}

// The paragraphs a line of a text stands for.
std::vector<std::string> paragraphsOf(const Sources& sources, const std::string& line) {
    // "+ TEXT" is a literal paragraph; "~" needs at least a source and an index.
    if (line.starts_with("+ ")) return {line.substr(2)};
    const std::vector<std::string> parts = split(line, ' ');
    if (line.starts_with("~ ") && parts.size() >= 3) return {editedParagraph(sources, parts)};
    if (!line.starts_with("= ") || parts.size() != 3) throw std::runtime_error("bad line: " + line);
    // "= SOURCE N" gives one paragraph and "= SOURCE N-M" each paragraph from N to M, so "= wire
    // 2-4" gives 2, 3 and 4.
    const std::size_t dash = parts[2].find('-');
    const int first = std::stoi(parts[2].substr(0, dash));
    const int last = dash == std::string::npos ? first : std::stoi(parts[2].substr(dash + 1));
    std::vector<std::string> paragraphs;
    for (int index = first; index <= last; ++index)
        paragraphs.push_back(paragraphOf(sources, parts[1], index));
    return paragraphs;
}

}  // namespace

std::vector<LabelledPair> loadLabelledPairs(const std::string& folder) {
    const Sources sources = readSources(folder + "/sources.txt");
    std::vector<LabelledPair> pairs;
    std::vector<std::string> texts;
    // Called at each new pair and once at the end; it puts the two collected texts into the latest
    // pair and throws unless there are exactly two.
    const auto finish = [&] {
        if (pairs.empty()) return;
        if (texts.size() != 2) throw std::runtime_error("pair without two texts");
        pairs.back().first = texts[0];
        pairs.back().second = texts[1];
        texts.clear();
    };
    for (const std::string& line : linesOf(folder + "/pairs.txt")) {
        // Empty lines and lines starting with # are skipped, so neither can serve as a literal
        // paragraph.
        if (line.empty() || line.starts_with("#")) continue;
        if (line.starts_with("@pair ")) {
            finish();
            const std::vector<std::string> parts = split(line, ' ');
            if (parts.size() != 4) throw std::runtime_error("bad pair: " + line);
            // Header words: number, label and kind; any label other than "same" marks different
            // stories.
            pairs.push_back({std::stoi(parts[1]), parts[2] == "same", parts[3], {}, {}});
        } else if (line == "@text") {
            texts.emplace_back();
        } else if (!texts.empty()) {
            for (const std::string& paragraph : paragraphsOf(sources, line))
                texts.back() += (texts.back().empty() ? "" : "\n\n") + paragraph;
        } else {
            throw std::runtime_error("line outside a text: " + line);
        }
    }
    finish();
    return pairs;
}

}  // namespace bm::test
