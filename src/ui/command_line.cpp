/*
 * Reads the command line for the window's start: Qt's argument list becomes one text, from which
 * the /auto and --verbose tests work, while the help and version answers read argv directly.
 * takeVerbose has to run before isAutoRun, since "/auto --verbose" matches "/auto" only once the
 * switch is taken out.
 */
#include "command_line.h"

#include "program_version.h"
#include "settings/data_folder.h"

namespace bm {

QString argumentText(const QStringList& arguments) {
    // mid(1) drops the program's name; with no arguments the text is empty.
    return arguments.mid(1).join(QLatin1Char(' '));
}

bool isAutoRun(const QString& argumentText) {
    // "/AUTO" counts, but "/auto x" or " /auto" do not.
    return argumentText.toLower() == QLatin1String("/auto");
}

bool takeVerbose(QString& argumentText) {
    // Split on single blanks so the other words keep their order; every "--verbose" goes, not only
    // the first: "/auto --verbose" becomes "/auto".
    QStringList words = argumentText.split(QLatin1Char(' '));
    const qsizetype before = words.size();
    words.removeAll(QStringLiteral("--verbose"));
    // Same count means no switch, and the text stays exactly as given.
    if (words.size() == before) return false;
    argumentText = words.join(QLatin1Char(' '));
    return true;
}

std::optional<std::string> commandLineAnswer(int argc, const char* const* argv) {
    // Only a lone argument can ask for help or the version; "--help x" gives nothing and the
    // program goes on.
    if (argc != 2) return std::nullopt;
    const std::string argument = argv[1];
    const std::string version = std::string(kApplicationTitle) + " " +
                                versionText(programVersion()) + " (" + kShortName + ")\n";
    if (argument == "--version") return version;
    if (argument != "--help" && argument != "-h") return std::nullopt;
    // The help text starts with the version line and ends with the data folder this run would use.
    return version +
           "Turns the day's news from chosen web sites into one e-book.\n"
           "\n"
           "Usage: brindlemark [/auto [--verbose] | --links SOURCE [--base URL] [--mask MASK]\n"
           "                   | --article SOURCE [--base URL] | --help | --version]\n"
           "  (no argument)  open the window\n"
           "  /auto          run one cycle unattended, minimized, and end; the exit\n"
           "                 status is 0 when the package was built, 1 otherwise\n"
           "  --verbose      with /auto: log every fetch's transfer states too\n"
           "  --links        print the addresses a cycle would take from an index page\n"
           "                 or feed (SOURCE: a file, or an http(s) address)\n"
           "  --article      print the title, an empty line, and the text the book\n"
           "                 would get from an article page\n"
           "  --base URL     the page's own address, when SOURCE is a file\n"
           "  --mask MASK    keep only addresses that begin so (date tokens filled in)\n"
           "  --help         show this text and end\n"
           "  --version      show the version and end\n"
           "\n"
           "The settings, the site catalogue and the queue live in the data folder:\n"
           "$BRINDLEMARK_HOME when set, else the folder of the program when it holds\n"
           "options.dat or brindlemark.portable, else ~/.local/share/brindlemark.\n"
           "Data folder in use: " +
           dataFolder() + "\n";
}

}  // namespace bm
