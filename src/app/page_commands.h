#pragma once

namespace bm {

struct CommandLine;

// "--links FILE|URL [--base URL] [--mask MASK]" and "--article FILE|URL
// [--base URL]": what a cycle would take from one index page or feed, or
// from one article page, printed on standard output; "--compare FILE|URL
// FILE|URL [--base URL]": whether a cycle takes two article pages for the
// same story, and why. Returns the exit status.
int runPageCommand(const CommandLine& line);

// "--test-site NAME": what the site of the catalogue gives today, as "Test
// Site" shows it. Returns the exit status.
int runSiteTestCommand(const CommandLine& line);

}  // namespace bm
