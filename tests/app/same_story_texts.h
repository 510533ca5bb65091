/*
 * Holds the paragraph texts of the same-story run as inline constants and functions, so every unit
 * that includes them uses one copy. The wire story is the base of the rest. wireRewrite copies and
 * edits it for beta, wireUpdate puts a new lead before all of it for the next day, and
 * kQuotingStory repeats only its quotation inside unrelated text. The library, market and bridge
 * stories share no sentence with it.
 */
#pragma once

#include <string>
#include <vector>

namespace bm::test {

// The stories three sites tell in the same-story run: paragraphs of prose.
using Paragraphs = std::vector<std::string>;

// An agency's story, as site A carries it.
inline const Paragraphs kWireStory = {
    "Engineers at the northern reservoir began lowering the water level on Monday after "
    "inspectors found a crack running along the base of the old spillway wall, the regional "
    "water authority said in a statement.",
    "The crack, about four metres long, was spotted during a routine dive survey last week. "
    "Officials stressed that the dam itself is sound and that no homes downstream are at risk, "
    "but they said the repair could not wait until the dry season.",
    "Lowering the reservoir by two metres will take around ten days. During that time the "
    "authority will draw more water from the river intake near Millbrook, and households in "
    "the valley may notice a change in the taste of their tap water.",
    "\"We would rather be cautious and do this now than face an emergency in the winter "
    "storms,\" said the authority's chief engineer, Maria Castellanos, who has overseen the "
    "reservoir for eleven years. \"The wall was built in 1954 and it has served us well, but "
    "concrete of that age needs care.\"",
    "Anglers and sailing clubs have been asked to keep away from the western shore while the "
    "level drops, as mud banks that have been under water for decades will be exposed and may "
    "be unstable.",
    "The repair is expected to cost about 2.3 million and will be paid from the authority's "
    "maintenance reserve. Work on the wall should be finished by the end of next month, after "
    "which the reservoir will be allowed to refill with the autumn rain.",
};

// Replaces the first from in text by to.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // find returns npos when from is absent, and replace then throws std::out_of_range, so every
    // call below depends on its from being present in the text.
    text.replace(text.find(from), from.size(), to);
    return text;
}

// B's rewrite: a byline, the fifth paragraph cut, one of its own added,
// words changed.
inline Paragraphs wireRewrite() {
    Paragraphs rewrite = kWireStory;
    // Drops the anglers' paragraph, so from here on the repair-cost paragraph sits at index 4.
    rewrite.erase(rewrite.begin() + 4);
    rewrite[0] = replaced(rewrite[0], "began", "started");
    // Two word swaps applied to the same paragraph in turn, each changing only its first match.
    rewrite[1] =
        replaced(replaced(rewrite[1], "about four", "roughly four"), "at risk", "in danger");
    // Cuts the refill clause from the repair-cost paragraph, which is at index 4 after the erase.
    rewrite[4] = replaced(rewrite[4],
                          ", after which the reservoir will be allowed to refill with the autumn "
                          "rain",
                          "");
    // The byline goes in only after the edits by index; inserting it first would shift every index
    // by one. The result has seven paragraphs: the byline, five wire paragraphs and the helpline
    // one.
    rewrite.insert(rewrite.begin(), "By Tom Hallett, staff reporter");
    rewrite.push_back(
        "Residents with questions can call the authority's helpline, which will stay open in the "
        "evenings until the work is done.");
    return rewrite;
}

// The next day, under a new address on A: the story updated, a new lead
// before the wire story's text.
inline Paragraphs wireUpdate() {
    Paragraphs update = {
        "The water level at the northern reservoir fell by forty centimetres overnight, the "
        "regional water authority said on Tuesday, a day after engineers began lowering it."};
    // All six wire paragraphs follow the lead unchanged, seven in all, so the update still holds
    // the earlier story's whole text.
    update.insert(update.end(), kWireStory.begin(), kWireStory.end());
    return update;
}

// B's own story, quoting one long passage of the wire story.
inline const Paragraphs kQuotingStory = {
    "Members of the Millbrook sailing club met on Wednesday evening to decide what the summer "
    "regatta should do now that the reservoir is being drained for repairs.",
    "The regatta has been held on the reservoir every August since 1971, and for many of the "
    "club's younger members it is the highlight of the year. Some proposed moving the races "
    "to the estuary at Kelby, others wanted to postpone them until September.",
    "The water authority's chief engineer explained the reason for the work in plain words: "
    "\"We would rather be cautious and do this now than face an emergency in the winter "
    "storms. The wall was built in 1954 and it has served us well, but concrete of that age "
    "needs care.\"",
    "The club's treasurer, Gordon Pike, warned that moving to Kelby would mean hiring rescue "
    "boats and paying harbour fees, which the club can barely afford after replacing its "
    "boathouse roof last spring.",
    "In the end the members voted by a narrow margin to hold a smaller event on the estuary "
    "and to invite the neighbouring clubs from Ashford and Dunmore to share the costs. "
    "Entries open next week and close on the last day of July.",
    "Junior sailors will still race on the club's own pond, where the water is shallow and "
    "the coaches can keep an eye on every boat from the jetty.",
};

// A's stories of its own.
inline const Paragraphs kLibraryStory = {
    "The town library will open on Sunday afternoons from next month, the council announced, "
    "after a petition signed by more than two thousand residents.",
    "Students preparing for exams were among the loudest voices asking for longer hours, "
    "saying the reading rooms are the only quiet place many of them have to work.",
    "The extra hours will be covered by volunteers from the Friends of the Library group, who "
    "will be trained by the library staff over the coming weeks. The council has set aside a "
    "small budget for heating and cleaning on the extra day.",
    "The head librarian, Priya Natarajan, said she was delighted and hoped that families would "
    "use the new hours to visit the children's corner, which was refurbished in the spring "
    "with donated books and new furniture.",
};

// Shares no sentence with the wire story, so it stays a single article.
inline const Paragraphs kMarketStory = {
    "Stallholders at the Saturday market say trade has picked up since the car park behind "
    "the town hall reopened after resurfacing, bringing back shoppers from the outlying "
    "villages.",
    "The baker Ellen Marsh said her takings were up by a third on last month, and the "
    "cheesemonger beside her reported selling out before noon for the first time this year.",
    "The market committee plans to add six new pitches in the autumn, and has invited "
    "applications from local growers, potters and anyone selling food made within twenty "
    "miles of the town.",
    "Parking will remain free for the first two hours on market days until the end of the "
    "year, the council confirmed, after which the charges will be reviewed.",
};

// A's new story on the next day.
inline const Paragraphs kBridgeStory = {
    "The footbridge over the railway at Station Road will close for three weeks from Monday "
    "while its wooden deck is replaced, the rail company said.",
    "Pedestrians will be directed to the level crossing at Mill Lane, which adds about ten "
    "minutes to the walk from the estate to the station. A shuttle bus will run every twenty "
    "minutes in the morning and evening rush hours for those who cannot manage the detour.",
    "The bridge was last repaired in 1998, and the rail company said the new deck, made of a "
    "composite that does not rot, should last for at least forty years without major work.",
    "Cyclists are asked to dismount on the crossing, where the pavement is narrow and traffic "
    "queues at the barriers during the morning peak.",
};

}  // namespace bm::test
