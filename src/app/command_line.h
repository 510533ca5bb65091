#pragma once

#include <QStringList>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bm {

// The program's exit statuses, as scripts and timers read them.
// A book was built (and delivered where [Delivery] sends it); any other
// command did what it was asked.
inline constexpr int kExitDone = 0;
// No book was built, a delivery failed, or a command failed; the reason is
// printed.
inline constexpr int kExitFailed = 1;
// A usage error or a bad setting; nothing was changed.
inline constexpr int kExitUsage = 2;

// What a command line asks for.
enum class Command {
    Window,
    Unattended,
    Links,
    Article,
    Deliver,
    Compare,
    Set,
    Show,
    AddSite,
    RemoveSite,
    Queue,
    Unqueue,
    ListSites,
    ImportOpml,
    ExportOpml,
    TestSite,
    Discover,
    Help,
    Version,
};

// A command line that makes sense: one command, its operands, and the
// options that go with it.
struct CommandLine {
    Command command = Command::Window;
    // The command's own arguments ("--links FILE|URL": the FILE|URL; "--set":
    // every Section/Key=VALUE), in order.
    std::vector<std::string> operands;
    // The other options given, by name without dashes; a flag holds "".
    std::map<std::string, std::string> options;

    bool has(const std::string& option) const { return options.contains(option); }
    // The option's value, or "" when it was not given.
    std::string value(const std::string& option) const;
};

struct CommandLineParse {
    std::optional<CommandLine> line;
    // Why there is no line: one sentence for the usage error.
    std::string error;
};

// Parses arguments as main gets them, the program's name first. "/auto"
// (any letter case), "-auto" and "--auto" are one option; so are "-name" and
// "--name" for every other option.
CommandLineParse parseCommandLine(const QStringList& arguments);

// What --help prints: the usage, every option, the settings --set takes,
// the exit statuses and the data folder in use.
std::string helpText();

// What --version prints.
std::string versionLine();

// The usage lines, printed after a usage error.
std::string usageText();

}  // namespace bm
