/*
 * Writes and reads options.dat: eleven values in a fixed order, one per line, each ended by CR LF.
 * Saving first refuses any stored text field the layout cannot carry, then builds every line and
 * hands the whole text to writeFilesWhole. Loading reads the file whole, and parseOptions then
 * reads all eleven values through ValueReader before it places any field. It keeps one Failure per
 * bad read or check line, tagged with its line number, and goes on instead of stopping.
 */
#include "settings/options_file.h"

#include <array>
#include <optional>

#include "settings/stored_value.h"
#include "settings/value_reader.h"
#include "settings/whole_file.h"

namespace bm {

namespace {

// The number of lines in the layout. The arrays below and the read loop use it, so the order of
// formatOptions' list must match the placings in parseOptions.
constexpr int kLines = 11;

struct TextField {
    std::string Options::*member;
    const char* label;  // as the window names it, for refusals
};

// The stored text fields, checked before any save; signature is not stored, so it is not here. A
// field left out of this table would be written unchecked.
const std::array<TextField, 6> kTextFields{{
    {&Options::bookTitle, "Book Title"},
    {&Options::proxyServer, "Proxy"},
    {&Options::outputFile, "Output File"},
    {&Options::paperbackPath, "Location of Paperback"},
    {&Options::outputFolder, "folder of the Output File"},
    {&Options::outputName, "name of the Output File"},
}};

// The first refused field in table order ends the save before any line is built, so nothing is
// written.
void refuseUnstorable(const Options& options) {
    for (const TextField& field : kTextFields) {
        if (const auto reason = unstorableReason(options.*field.member))
            throw Failure(failure::kRefused, std::string("The ") + field.label + " holds " +
                                                 *reason +
                                                 ", which cannot be saved. Nothing was saved.");
    }
}

std::string lineContext(int line) {
    return " (" + std::string(kOptionsFileName) + ", line " + std::to_string(line) + ")";
}

// Places one check line: 1 is ticked; 0, and 2 (greyed, which no box of
// the window ever was), are not. A value that was never read counts as 0.
void placeCheck(bool& field, const std::optional<std::string>& value, int line,
                std::vector<Failure>& failures) {
    if (!value) {
        field = false;
        return;
    }
    const auto number = wholeNumber(*value);
    // A failed check keeps the field's old value; the failure is recorded and parsing goes on.
    if (!number) {
        failures.emplace_back(failure::kTypeMismatch, "Type mismatch" + lineContext(line));
    } else if (*number < 0 || *number > 2) {
        failures.emplace_back(failure::kRefused, "Invalid property value" + lineContext(line));
    } else {
        // Only 1 ticks, so a line holding 2 sets the field false.
        field = *number == 1;
    }
}

}  // namespace

std::string formatOptions(const Options& options) {
    // The refusal comes first, so an unstorable field throws before any line is formed.
    refuseUnstorable(options);
    const auto check = [](bool ticked) { return storedNumber(ticked ? 1 : 0); };
    const std::array<std::string, kLines> lines{
        storedText(options.bookTitle),     check(options.newton20Only),
        check(options.includeReader),      check(options.closeAfterCycle),
        check(options.showErrorDialogs),   check(options.useProxy),
        storedText(options.proxyServer),   storedText(options.outputFile),
        storedText(options.paperbackPath), storedText(options.outputFolder),
        storedText(options.outputName)};
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

void saveOptions(const Options& options, const std::string& path) {
    writeFilesWhole({{path, formatOptions(options)}});
}

OptionsLoad loadOptions(Options& options, const std::string& path) {
    OptionsLoad result;
    std::optional<std::string> bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const Failure& failure) {
        // The read threw, so the file exists but could not be read: found is true and no field
        // changes.
        result.found = true;
        result.failures.push_back(failure);
        return result;
    }
    // No file: found stays false, there are no failures and options is untouched.
    if (!bytes) return result;
    result.found = true;
    result.failures = parseOptions(std::move(*bytes), options);
    return result;
}

std::vector<Failure> parseOptions(std::string bytes, Options& options) {
    std::vector<Failure> failures;
    ValueReader reader(std::move(bytes));
    std::array<std::optional<std::string>, kLines> values;
    for (int i = 0; i < kLines; ++i) {
        try {
            values[i] = reader.read();
        } catch (const Failure& failure) {
            // A failed read is recorded with its 1-based line and the loop goes on. Its value
            // stays empty, so the placing below treats it as never read.
            failures.emplace_back(failure.number(), failure.description() + lineContext(i + 1));
        }
    }

    // A text line that was not read becomes empty and replaces the field's earlier value.
    const auto text = [&](int line) { return values[line - 1].value_or(std::string()); };
    options.bookTitle = text(1);
    placeCheck(options.newton20Only, values[1], 2, failures);
    placeCheck(options.includeReader, values[2], 3, failures);
    placeCheck(options.closeAfterCycle, values[3], 4, failures);
    placeCheck(options.showErrorDialogs, values[4], 5, failures);
    placeCheck(options.useProxy, values[5], 6, failures);
    options.proxyServer = text(7);
    options.outputFile = text(8);
    options.paperbackPath = text(9);
    options.outputFolder = text(10);
    options.outputName = text(11);
    return failures;
}

}  // namespace bm
