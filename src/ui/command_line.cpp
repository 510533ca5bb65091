#include "command_line.h"

#include "program_version.h"

namespace bm {

QString argumentText(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

bool isAutoRun(const QString& argumentText) {
    return argumentText.toLower() == QLatin1String("/auto");
}

std::optional<std::string> commandLineAnswer(int argc, const char* const* argv) {
    if (argc != 2) return std::nullopt;
    const std::string argument = argv[1];
    const std::string version = std::string(kApplicationTitle) + " " +
                                versionText(programVersion()) + " (" + kShortName + ")\n";
    if (argument == "--version") return version;
    if (argument != "--help" && argument != "-h") return std::nullopt;
    return version +
           "Turns the day's news from chosen web sites into one e-book.\n"
           "\n"
           "Usage: brindlemark [/auto | --help | --version]\n"
           "  (no argument)  open the window\n"
           "  /auto          run one cycle unattended, minimized, and end; the exit\n"
           "                 status is 0 when the package was built, 1 otherwise\n"
           "  --help         show this text and end\n"
           "  --version      show the version and end\n"
           "\n"
           "The settings, the site catalogue and the queue live in the data folder:\n"
           "$BRINDLEMARK_HOME when set, else the folder of the program.\n";
}

}  // namespace bm
