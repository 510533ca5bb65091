#pragma once

#include <string>
#include <vector>

#include "engine/build_phase.h"

namespace bm {

// The line under a kept chapter's headline: "Also reported by: beta, gamma",
// the sites of the articles left out as its story, in book order.
std::string alsoReportedLine(const std::vector<ReportedCopy>& copies);

// Puts each such line into the closed book source at path, under its
// record's headline (before its body), and moves the records' bodies to
// where they then lie. The records are written before later articles show
// they had the same story, so the lines come in once, when all are known:
// the file is copied through beside itself and renamed into place. Throws
// Failure (kFileIo) when it cannot; the file and records are then as they were.
void insertAlsoReportedLines(const std::string& path, std::vector<BookRecord>& records);

}  // namespace bm
