// The options.dat reader over any bytes, and the writer's text read back:
// parseOptions is what loadOptions does with the file's bytes, formatOptions
// what saveOptions writes, so no file is needed for either.
#include <array>

#include "fuzz_checks.h"
#include "settings/options_file.h"
#include "settings/stored_value.h"

namespace {

using bm::Options;

constexpr std::array kTextFields{&Options::bookTitle,    &Options::proxyServer,
                                 &Options::outputFile,   &Options::paperbackPath,
                                 &Options::outputFolder, &Options::outputName};
constexpr std::array kCheckFields{&Options::newton20Only, &Options::includeReader,
                                  &Options::closeAfterCycle, &Options::showErrorDialogs,
                                  &Options::useProxy};

bool storable(const Options& options) {
    for (const auto field : kTextFields) {
        if (bm::unstorableReason(options.*field)) return false;
    }
    return true;
}

// What the writer accepts comes back field for field; what it refuses is
// refused with kRefused.
void requireRoundTrip(const Options& saved) {
    using namespace bm;
    std::string text;
    try {
        text = formatOptions(saved);
    } catch (const Failure& failure) {
        fuzz::require(!storable(saved) && failure.number() == failure::kRefused,
                      "only a field that cannot be stored is refused", failure.description());
        return;
    }
    fuzz::require(storable(saved), "a field that cannot be stored is refused", text);
    Options loaded;
    loaded.signature = saved.signature;
    const auto failures = parseOptions(text, loaded);
    fuzz::require(failures.empty(), "a written options file reads without failures", text);
    fuzz::require(loaded == saved, "a written options file reads back the same", text);
}

// Options made of the input's NUL-separated fields: texts as they come,
// check states from the first byte of their field.
Options optionsOfFields(std::string_view input) {
    const std::vector<std::string> fields = bm::fuzz::splitAtNul(input);
    const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : ""; };
    Options options;
    std::size_t next = 0;
    for (const auto text : kTextFields) options.*text = field(next++);
    for (const auto check : kCheckFields) {
        const std::string value = field(next++);
        options.*check = value.empty() ? 0 : static_cast<unsigned char>(value[0]) % 3;
    }
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    const std::string_view input = fuzz::bytesOf(data, size);
    Options read;
    parseOptions(std::string(input), read);
    for (const auto check : kCheckFields) {
        fuzz::require(read.*check >= 0 && read.*check <= 2, "a check state is 0, 1 or 2");
    }
    for (const auto text : kTextFields) {
        fuzz::require((read.*text).find_first_of("\r\n") == std::string::npos,
                      "a value holds no line break", read.*text);
    }
    requireRoundTrip(read);
    requireRoundTrip(optionsOfFields(input));
    return 0;
}
