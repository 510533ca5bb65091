#include "sample_books.h"

namespace bm::test {

SampleBook ordinaryBook() {
    SampleBook sample;
    EpubBook& book = sample.book;
    book.title = "Morning News 2024-03-05";
    book.date = {2024, 3, 5};
    book.description = "Created on 03-05-2024";
    book.sites = {"Harbour Gazette", "Valley Courier"};
    book.articles = {
        {"Harbour Gazette", "https://gazette.example/2024/03/05/ferry", "New ferry line opens"},
        {"Harbour Gazette", "https://gazette.example/2024/03/05/market", "Fish market moves"},
        {"Valley Courier", "http://courier.example/news/2024-03-05/rain", "Rain expected"}};
    sample.bodies = {"The first ferry left at six.\r\rPassengers cheered.\rSome waved flags.",
                     "The market moves to the old pier next month.",
                     "Heavy rain is expected in the valley.\r\rFarmers welcome it."};
    return sample;
}

SampleBook hardTextBook() {
    SampleBook sample;
    EpubBook& book = sample.book;
    book.title = kHardTitle;
    book.date = {2024, 12, 31};
    book.language = "not a tag!";
    book.description = "Created on <12-31-2024> & \"more\"\x0B";
    book.sites = {"Site <One> & \"Co\"", "\xD7\x97\xD7\x93\xD7\xA9\xD7\x95\xD7\xAA", ""};
    const std::string hebrew =
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";  // shalom olam
    const std::string arabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";    // marhaba
    const std::string cjk = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE4\xB8\xAD\xE6\x96\x87";
    book.articles = {
        {"Site <One> & \"Co\"", "https://one.example/a b?x=<1>&y=\"2\"#f#g", kHardTitle},
        {"Site <One> & \"Co\"", "not an address", "Controls \x01\x0B\x1F here"},
        {"Site <One> & \"Co\"", "", ""},
        {"\xD7\x97\xD7\x93\xD7\xA9\xD7\x95\xD7\xAA", "http://xn--example.test/" + hebrew, hebrew},
        {"\xD7\x97\xD7\x93\xD7\xA9\xD7\x95\xD7\xAA", "https://example.test/%zz%41", arabic},
        {"", "https://cjk.example/\xE6\x97\xA5", cjk + " " + std::string(3000, 'L')},
        {"", "javascript:alert(1)", " \t\r\n  "},
        // The first site again, after the others.
        {"Site <One> & \"Co\"", "https://one.example/late",
         "Bad bytes \xC3\x28 \xED\xA0\x80 \xF4\x90"}};
    sample.bodies = {
        "Fish & chips <cost> \"more\" than 'ever'.\r\rSecond paragraph.",
        "Bell\x07 vertical\x0B tab, unit\x1F separator, nul-free.\r\r\r\rAfter blank lines.",
        "",
        hebrew + " 123 " + hebrew + "\r\r" + arabic + "\r" + arabic,
        "Mixed " + arabic + " and English.\r\n\r\nWindows paragraph.\r\nWindows line.",
        cjk + "\xE3\x80\x82" + cjk + "\r\r\xEF\xBF\xBE\xEF\xBF\xBF noncharacters",
        "   \r\r \n \r\r\t",
        "Broken \xC3 UTF-8 \xE2\x82 here \xFF\xFE and \xF0\x9F\x98\x80 emoji."};
    return sample;
}

}  // namespace bm::test
