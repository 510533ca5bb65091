/*
 * Adds each record's "Also reported by" line in front of its body. It copies the book source chunk
 * by chunk into path + ".merged", writing each line at its record's body offset, and renames that
 * copy over the source. If a Failure occurs, the copy is removed and the records keep their old
 * offsets.
 */
#include "engine/also_reported.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/file_ops.h"
#include "text/failure.h"

namespace bm {

namespace {

constexpr std::size_t kCopyChunk = 1 << 16;

// Every error here ends in this one Failure, whatever the step.
[[noreturn]] void cannot(const std::string& path) {
    throw Failure(failure::kFileIo, "Cannot add the \"Also reported by\" lines to " + path);
}

// Copies the bytes of in up to end (from where it stands) to out.
void copyUpTo(std::ifstream& in, std::ofstream& out, std::uint64_t end, const std::string& path) {
    std::string chunk(kCopyChunk, '\0');
    // Copying resumes from the current read position. When end lies behind it, nothing is copied,
    // so records must come in the order of their body offsets.
    for (auto at = static_cast<std::uint64_t>(in.tellg()); at < end;) {
        const auto size =
            static_cast<std::streamsize>(std::min<std::uint64_t>(kCopyChunk, end - at));
        if (!in.read(chunk.data(), size) || !out.write(chunk.data(), size)) cannot(path);
        at += static_cast<std::uint64_t>(size);
    }
}

// The bodies' new offsets: each moved by the lines put in before it.
std::vector<std::uint64_t> copyWithLines(const std::string& path, const std::string& beside,
                                         const std::vector<BookRecord>& records) {
    // The stream opens at its end so tellg gives the file's size, and it is then rewound.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::ofstream out(beside, std::ios::binary | std::ios::trunc);
    if (!in || !out) cannot(path);
    const auto size = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    std::vector<std::uint64_t> offsets;
    std::uint64_t added = 0;
    for (const BookRecord& record : records) {
        if (!record.alsoReportedBy.empty()) {
            copyUpTo(in, out, record.bodyOffset, path);
            const std::string line = alsoReportedLine(record.alsoReportedBy) + "\r\n";
            if (!out.write(line.data(), static_cast<std::streamsize>(line.size()))) cannot(path);
            added += line.size();
        }
        // Offsets shift by every line written up to and including this record's. For example,
        // bodies at 100 and 300 with a 30-byte line before the first become 130 and 330.
        offsets.push_back(record.bodyOffset + added);
    }
    copyUpTo(in, out, size, path);
    out.close();
    // Checked after close, so a failure while flushing the last buffered bytes is caught too.
    if (!out) cannot(path);
    return offsets;
}

}  // namespace

std::string alsoReportedLine(const std::vector<ReportedCopy>& copies) {
    std::string line = "Also reported by: ";
    for (std::size_t at = 0; at < copies.size(); ++at)
        line += (at > 0 ? ", " : "") + copies[at].site;
    return line;
}

void insertAlsoReportedLines(const std::string& path, std::vector<BookRecord>& records) {
    const std::string beside = path + ".merged";
    std::vector<std::uint64_t> offsets;
    try {
        offsets = copyWithLines(path, beside, records);
        replaceFile(beside, path);
    } catch (const Failure&) {
        std::remove(beside.c_str());
        throw;
    }
    // Records change only once the file has been replaced.
    for (std::size_t at = 0; at < records.size(); ++at) records[at].bodyOffset = offsets[at];
}

}  // namespace bm
