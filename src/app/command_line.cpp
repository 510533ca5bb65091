/*
 * Describes every command and option once, in two static tables, and derives the parser's options,
 * the checks and the help text from them. parseCommandLine rewrites "/auto", registers the table
 * rows with QCommandLineParser and picks the single command given. It then checks that command's
 * operand count, the options that go with it and those it requires, giving a CommandLine or a
 * one-sentence error. An option whose name is also a command's ("queue") is registered once, as
 * the command, and counts as a flag when a command it goes with is given. The help text walks the
 * same tables and wraps each description into a column.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <algorithm>
#include <string_view>

#include "app/program_version.h"
#include "settings/data_folder.h"
#include "settings/ini_setting_table.h"
#include "settings/site_setting_table.h"

namespace bm {

namespace {

// A command and the option that asks for it.
struct CommandRow {
    Command command;
    // The option's names without dashes; none for the window.
    std::vector<const char*> names;
    // The command's own arguments, as the usage names them.
    std::vector<const char*> operands;
    // The last operand may come again.
    bool operandRepeats;
    // The text shown for the command in the help's Commands list.
    const char* description;
};

// An option that goes with commands; one row each.
struct OptionRow {
    // Also the key under which the option's value is kept in CommandLine::options.
    const char* name;
    // What its value is, as the usage names it; nullptr for a flag.
    const char* valueName;
    const char* description;
    // The commands it may be given with; with any other, parsing fails.
    std::vector<Command> commands;
    // The commands that cannot go without it.
    std::vector<Command> requiredBy = {};
};

// The order matters: givenCommand starts from the first row, which must be the window's, and the
// usage and help list commands in this order. Help's second name "h" makes "-h" work too.
const std::vector<CommandRow>& commandTable() {
    static const std::vector<CommandRow> table = {
        {Command::Window, {}, {}, false, "open the window"},
        {Command::Unattended,
         {"auto"},
         {},
         false,
         "run one cycle unattended and end (also /auto): on a display in the window, "
         "minimized, where it can be watched, stopped or closed"},
        {Command::Links,
         {"links"},
         {"FILE|URL"},
         false,
         "print the addresses a cycle would take from an index page or feed"},
        {Command::Article,
         {"article"},
         {"FILE|URL"},
         false,
         "print the title, an empty line, and the text the book would get from an article "
         "page"},
        {Command::Deliver,
         {"deliver"},
         {"FILE"},
         false,
         "deliver an existing book by the settings of [Delivery] (mail, the reader's folder) "
         "without a cycle, as a second try"},
        {Command::Compare,
         {"compare"},
         {"FILE|URL", "FILE|URL"},
         false,
         "print how much two article pages' texts share (resemblance and containment) and "
         "whether a cycle takes them for the same story"},
        {Command::Set,
         {"set"},
         {"SECTION/KEY=VALUE"},
         true,
         "set settings of brindlemark.ini, checked as the Settings dialog checks them (listed "
         "below); with --site NAME, each is KEY=VALUE of that site's own settings (an empty "
         "VALUE: the global value)"},
        {Command::Show,
         {"show"},
         {},
         false,
         "print a site's own settings (with --site NAME), one KEY=VALUE a line, \"(global: "
         "VALUE)\" for a key the site does not set"},
        {Command::AddSite,
         {"add-site"},
         {"NAME", "INDEX-URL", "MASK"},
         false,
         "add a site to the catalogue (news.txt)"},
        {Command::RemoveSite,
         {"remove-site"},
         {"NAME"},
         false,
         "remove a site that is not queued from the catalogue"},
        {Command::Queue, {"queue"}, {"NAME"}, false, "queue a site of the catalogue (user.txt)"},
        {Command::Unqueue, {"unqueue"}, {"NAME"}, false, "take a site out of the queue"},
        {Command::ListSites,
         {"list-sites"},
         {},
         false,
         "print the catalogue in its order, one site a line: name, index address and mask, "
         "separated by tabs, and \"queued\" after a queued site"},
        {Command::ImportOpml,
         {"import-opml"},
         {"FILE"},
         false,
         "add every feed of an OPML file (as feed readers export them) to the catalogue, each "
         "address once"},
        {Command::ExportOpml,
         {"export-opml"},
         {"FILE"},
         false,
         "write the catalogue as an OPML 2.0 file, news masks included"},
        {Command::TestSite,
         {"test-site"},
         {"NAME"},
         false,
         "fetch a site's index now: how many of today's links its mask takes, the first ten "
         "titles, and the first article's title and first paragraph"},
        {Command::Discover,
         {"discover"},
         {"URL"},
         false,
         "fetch a site's page and print what a cycle could read there, best first: the feeds "
         "it declares (else the usual feed addresses), the news sitemaps of its robots.txt and "
         "a news mask from the dates in its links, each with its articles today and first "
         "titles"},
        {Command::Help, {"help", "h"}, {}, false, "show this text and end"},
        {Command::Version, {"version"}, {}, false, "show the version and end"},
    };
    return table;
}

const std::vector<OptionRow>& optionTable() {
    // Built once on first use; the help lists the options in this order.
    static const std::vector<OptionRow> table = {
        {"verbose",
         nullptr,
         "log every fetch's transfer states too",
         {Command::Window, Command::Unattended}},
        {"headless",
         nullptr,
         "make no window even where a display is (the converter still uses the display)",
         {Command::Unattended}},
        {"base",
         "URL",
         "the page's own address, to resolve its links (an address given as the source is its "
         "own)",
         {Command::Links, Command::Article, Command::Compare}},
        {"mask",
         "MASK",
         "keep only the addresses that begin so (date tokens filled in)",
         {Command::Links}},
        {"format",
         "text|json",
         "text (the default): the title, an empty line and the text, or the proposals one a "
         "line; json: the whole article, or the proposals, as one object (keys in README)",
         {Command::Article, Command::Discover}},
        {"site",
         "NAME",
         "the site whose own settings --set changes or --show prints",
         {Command::Set, Command::Show},
         {Command::Show}},
        {"epub",
         "OUT",
         "write the article as a one-article EPUB book to OUT, images included, instead of "
         "printing it",
         {Command::Article}},
        {"add",
         "NAME",
         "add the best proposal to the catalogue as NAME, checked as --add-site checks it",
         {Command::Discover}},
        // With --discover, "--queue" is no command of its own.
        {"queue", nullptr, "queue the site added with --add too", {Command::Discover}},
    };
    return table;
}

QString latin(const char* text) {
    // The table strings are plain ASCII, so Latin-1 conversion keeps them as they are.
    return QString::fromLatin1(text);
}

std::string dashed(const char* name) {
    return std::string("--") + name;
}

bool goesWith(const OptionRow& option, Command command) {
    return std::find(option.commands.begin(), option.commands.end(), command) !=
           option.commands.end();
}

std::string commandName(const CommandRow& row) {
    // Only the window's row has no names; every other command is known by its first one.
    return row.names.empty() ? "the window" : dashed(row.names.front());
}

// "--links or --article", "the window or --auto".
std::string commandNames(const std::vector<Command>& commands) {
    std::string names;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // The separator before the last name is " or ", the others ", ": three commands give "--a,
        // --b or --c".
        if (i > 0) names += i + 1 == commands.size() ? " or " : ", ";
        // The name is found by scanning the command table; a command without a row adds nothing.
        for (const CommandRow& row : commandTable())
            if (row.command == commands[i]) names += commandName(row);
    }
    return names;
}

bool given(const QCommandLineParser& parser, const CommandRow& row) {
    // Only the first name is asked for; the parser reports an option as set when any of its names
    // was given.
    return !row.names.empty() && parser.isSet(latin(row.names.front()));
}

// An option named as a command ("--queue"): that command alone, a flag with
// the commands it goes with.
bool isCommandName(const char* name) {
    for (const CommandRow& row : commandTable())
        if (!row.names.empty() && std::string_view(row.names.front()) == name) return true;
    return false;
}

// The command row is given as the flag of another command given.
bool givenAsFlag(const QCommandLineParser& parser, const CommandRow& row) {
    // For example "--discover --add X --queue": the queue row is given, but the "queue" option
    // goes with Discover and --discover is given too, so --queue is not a second command.
    if (row.names.empty()) return false;
    for (const OptionRow& option : optionTable()) {
        if (std::string_view(option.name) != row.names.front()) continue;
        for (const CommandRow& other : commandTable())
            if (&other != &row && goesWith(option, other.command) && given(parser, other))
                return true;
    }
    return false;
}

bool answersAtOnce(const CommandRow& row) {
    // These two answer whatever else the line holds.
    return row.command == Command::Help || row.command == Command::Version;
}

void addOptions(QCommandLineParser& parser) {
    // Each command becomes a flag under all its names; the window's row registers nothing.
    for (const CommandRow& row : commandTable()) {
        QStringList names;
        for (const char* name : row.names) names << latin(name);
        if (!names.isEmpty()) parser.addOption(QCommandLineOption(names));
    }
    for (const OptionRow& option : optionTable()) {
        // A name shared with a command was already registered by the loop above and is not added
        // twice.
        if (isCommandName(option.name)) continue;
        // A value name makes the option take a value; without one it is a flag.
        parser.addOption(option.valueName ? QCommandLineOption(latin(option.name), QString(),
                                                               latin(option.valueName))
                                          : QCommandLineOption(latin(option.name)));
    }
}

// The one command the parser found (the window when none); nullptr, with
// error set, when two were given. --help and --version answer whatever else
// was asked.
const CommandRow* givenCommand(const QCommandLineParser& parser, std::string& error) {
    // Help and version are looked for first, so "--links x --help" prints the help instead of a
    // conflict error.
    for (const CommandRow& row : commandTable())
        if (answersAtOnce(row) && given(parser, row)) return &row;
    // Starts from the first row, the window, which stands when no command is given.
    const CommandRow* found = &commandTable().front();
    for (const CommandRow& row : commandTable()) {
        if (!given(parser, row) || givenAsFlag(parser, row)) continue;
        // A second real command is an error: "--links a --article b" gives "--links and --article
        // do not go together."
        if (found->command != Command::Window) {
            error = commandName(*found) + " and " + commandName(row) + " do not go together.";
            return nullptr;
        }
        found = &row;
    }
    return found;
}

// Checks the operands' number; error names what is missing or left over.
bool takeOperands(const CommandRow& row, const QStringList& operands, CommandLine& line,
                  std::string& error) {
    const auto wanted = static_cast<qsizetype>(row.operands.size());
    if (operands.size() < wanted) {
        // The missing operand is named by its place: "--compare" with one operand gives "--compare
        // needs FILE|URL."
        error = commandName(row) + " needs " + row.operands[operands.size()] + ".";
        return false;
    }
    // Only a row whose last operand repeats (--set) takes more; "--queue a b" gives "unexpected
    // argument: b".
    if (operands.size() > wanted && !row.operandRepeats) {
        error = "unexpected argument: " + operands[wanted].toStdString();
        return false;
    }
    // Every operand is kept in order, repeated ones included.
    for (const QString& operand : operands) line.operands.push_back(operand.toStdString());
    return true;
}

// Declared here because takeOptions uses it before its definition further down.
std::string optionWithValue(const OptionRow& option);

bool takeOptions(const QCommandLineParser& parser, CommandLine& line, std::string& error) {
    for (const OptionRow& option : optionTable()) {
        if (!parser.isSet(latin(option.name))) continue;
        // "--queue" given as the Queue command itself was dealt with as the command and is not
        // checked as an option.
        if (isCommandName(option.name) && !goesWith(option, line.command)) continue;
        if (!goesWith(option, line.command)) {
            error = dashed(option.name) + " goes only with " + commandNames(option.commands) + ".";
            return false;
        }
        // A flag is stored as an empty string, so has(), not value(), tells whether a flag was
        // given.
        line.options[option.name] =
            option.valueName ? parser.value(latin(option.name)).toStdString() : std::string();
    }
    // Required options are checked only after every given option has been recorded: "--show"
    // without "--site" gives "--show needs --site NAME."
    for (const OptionRow& option : optionTable()) {
        const auto& needing = option.requiredBy;
        if (std::find(needing.begin(), needing.end(), line.command) != needing.end() &&
            !line.has(option.name)) {
            error = commandNames({line.command}) + " needs " + optionWithValue(option) + ".";
            return false;
        }
    }
    return true;
}

// Every argument that is "/auto" in any letter case, as "--auto".
QStringList withAutoOption(QStringList arguments) {
    // Starts at 1: argument 0 is the program's name and is never rewritten.
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (arguments[i].compare(QLatin1String("/auto"), Qt::CaseInsensitive) == 0)
            arguments[i] = QStringLiteral("--auto");
    return arguments;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

// "--links FILE|URL", "--set SECTION/KEY=VALUE...", "(none)" for the window.
std::string commandWithOperands(const CommandRow& row) {
    // The window's row shows "(none)" in the Commands list.
    std::vector<std::string> words{row.names.empty() ? "(none)" : dashed(row.names.front())};
    for (const char* operand : row.operands) words.emplace_back(operand);
    // A repeating last operand is marked "...", as in "--set SECTION/KEY=VALUE...".
    if (row.operandRepeats) words.back() += "...";
    return joined(words);
}

// "--base URL", "--verbose".
std::string optionWithValue(const OptionRow& option) {
    return option.valueName ? joined({dashed(option.name), option.valueName}) : dashed(option.name);
}

// "[--base URL]".
std::string bracketed(const std::string& option) {
    std::string text = "[";
    text += option;
    text += ']';
    return text;
}

std::string usageLine(const CommandRow& row) {
    std::vector<std::string> words{"  brindlemark"};
    if (!row.names.empty()) words.push_back(commandWithOperands(row));
    for (const OptionRow& option : optionTable()) {
        if (!goesWith(option, row.command)) continue;
        const auto& needing = option.requiredBy;
        const bool required =
            std::find(needing.begin(), needing.end(), row.command) != needing.end();
        words.push_back(required ? optionWithValue(option) : bracketed(optionWithValue(option)));
    }
    return joined(words) + "\n";
}

// "  name" and description, the description wrapped in its own column.
std::string described(const std::string& name, const std::string& description) {
    // The name starts at column 2 and the description at column 24, and lines end by column 79,
    // leaving 55 characters for each line of description.
    constexpr std::size_t kColumn = 24;
    constexpr std::size_t kWidth = 79;
    std::string text = "  " + name;
    std::size_t lineStart = 0;
    // A name that would touch the description column gets a line of its own, and the description
    // starts on the next line.
    if (text.size() + 1 >= kColumn) {
        text += "\n";
        lineStart = text.size();
    }
    // Pads the current line with spaces up to the description column: "  --base URL" (12
    // characters) gets 12 spaces.
    text.resize(lineStart + kColumn, ' ');
    std::size_t at = 0;
    while (at < description.size()) {
        const std::size_t room = kWidth - kColumn;
        std::size_t end = std::min(description.size(), at + room);
        if (end < description.size()) {
            // Breaks at the last space at or before the limit, so words are not split.
            const std::size_t blank = description.rfind(' ', end);
            // A space at or before the start of the piece is not used, which keeps the loop
            // moving; a piece with no space inside is cut at the full width.
            if (blank != std::string::npos && blank > at) end = blank;
        }
        text += description.substr(at, end - at) + "\n";
        // Skips the spaces after the break; when only spaces are left, at becomes npos and the
        // loop ends.
        at = description.find_first_not_of(' ', end);
        // Continuation lines are indented to the description column.
        if (at != std::string::npos) text += std::string(kColumn, ' ');
    }
    return text;
}

std::string shownDefault(const IniSetting& setting) {
    const std::string value = defaultValueText(setting);
    // An empty default is shown as "nothing" inside the brackets.
    return value.empty() ? "nothing" : value;
}

std::string settingsHelp() {
    std::string text = "Settings for --set (the default in brackets):\n";
    for (const IniSetting& setting : iniSettingTable()) {
        // Each global setting shows its qualified name, its allowed values and its default in
        // brackets.
        text += described(qualifiedName(setting),
                          allowedValues(setting) + " [" + shownDefault(setting) + "]");
    }
    text += "\nA site's own settings for --site NAME --set (unset: the global value):\n";
    for (const SiteSettingKey& key : siteSettingTable())
        text += described(key.key, siteAllowedValues(key) + ": " + key.meaning);
    return text;
}

}  // namespace

std::string CommandLine::value(const std::string& option) const {
    const auto found = options.find(option);
    return found == options.end() ? std::string() : found->second;
}

CommandLineParse parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Makes "-verbose" read as "--verbose" instead of as the single letters -v, -e and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    addOptions(parser);
    CommandLineParse parse;
    // Unknown options and missing values fail here, with the parser's own error text.
    if (!parser.parse(withAutoOption(arguments))) {
        parse.error = parser.errorText().toStdString();
        return parse;
    }
    const CommandRow* row = givenCommand(parser, parse.error);
    // A null row means givenCommand has already set the error.
    if (!row) return parse;
    CommandLine line;
    line.command = row->command;
    // Help and version skip the operand and option checks.
    if (line.command == Command::Help || line.command == Command::Version) return {line, {}};
    if (!takeOperands(*row, parser.positionalArguments(), line, parse.error) ||
        !takeOptions(parser, line, parse.error))
        return parse;
    // The one rule between options that the tables do not express: --queue with --discover needs
    // --add.
    if (line.has("queue") && !line.has("add")) {
        parse.error = "--queue with --discover needs --add NAME.";
        return parse;
    }
    return {line, {}};
}

std::string versionLine() {
    return std::string(kApplicationTitle) + " " + versionText(programVersion()) + " (" +
           kShortName + ")\n";
}

std::string usageText() {
    std::string text = "Usage:\n";
    // One usage line for each command, the window's included.
    for (const CommandRow& row : commandTable()) text += usageLine(row);
    return text;
}

std::string helpText() {
    std::string text = versionLine() +
                       "Turns the day's news from chosen web sites into one e-book.\n\n" +
                       usageText() + "\nCommands:\n";
    for (const CommandRow& row : commandTable())
        text += described(commandWithOperands(row), row.description);
    text += "\nOptions:\n";
    for (const OptionRow& option : optionTable()) {
        // Each option's description ends with the commands it goes with, e.g. "; with --links,
        // --article or --compare".
        text += described(optionWithValue(option), std::string(option.description) + "; with " +
                                                       commandNames(option.commands));
    }
    return text +
           "Every option may also be written with one dash. A NAME is a site's name,\n"
           "letter case counting.\n\n" +
           settingsHelp() +
           "\nExit status:\n"
           "  0  a book was built, or the command did what it was asked\n"
           "  1  no book was built, or the command failed; the reason is printed\n"
           "  2  a usage error or a bad setting; nothing was changed\n"
           "\n"
           "The settings, the site catalogue and the queue live in the data folder:\n"
           "$BRINDLEMARK_HOME when set, else the folder of the program when it holds\n"
           "options.dat or brindlemark.portable, else ~/.local/share/brindlemark.\n"
           "Data folder in use: " +
           dataFolder() + "\n";
}

}  // namespace bm
