#pragma once

namespace bm {

struct CommandLine;

// "--site NAME --set KEY=VALUE..." and "--site NAME --show": a site's own
// settings (its section of brindlemark.ini), checked as the catalogue
// dialog checks them. Each value is checked alone and a refusal is one line
// naming the key and what it takes; then nothing is written. --show prints
// every key, the global value in "(global: VALUE)" where the site sets none,
// and of a cookie file its path and how many cookies it holds, never one.
// Returns the exit status.
int runSiteCommand(const CommandLine& line);

}  // namespace bm
