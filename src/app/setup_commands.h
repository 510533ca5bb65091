#pragma once

namespace bm {

struct CommandLine;

// The set-up commands, which change the data folder's files as the window
// would, without one: "--set" (brindlemark.ini, checked against the same
// table as the Settings dialog), "--add-site", "--remove-site", "--queue",
// "--unqueue" (news.txt and user.txt, with the catalogue dialog's checks;
// a site is named exactly, letter case counting) and "--list-sites". Each
// file is written whole. Returns the exit status; a refusal is one line on
// standard error and changes nothing.
int runSetupCommand(const CommandLine& line);

}  // namespace bm
