#!/usr/bin/env python3
"""Makes the labelled set of story pairs: sources.txt and pairs.txt beside this script.

Each source text is stored once (an excerpt of a corpus article); a pair describes its two
texts as paragraphs of sources, some with word edits, and literal paragraphs. The same
seed gives the same files. Python 3 standard library only.

    make_same_story_set.py [--corpus FOLDER]

FOLDER holds one folder per article with its plain text in expected.txt (default: the
shared corpus beside the repository, ../shared/corpus/articles).
"""

import argparse
import os
import random
import re

SEED = 20240521

# A source is an excerpt of news length; long articles give later excerpts too, which
# are other texts on the same subject.
EXCERPT_WORDS = 900
EXCERPT_MOST_WORDS = 1500
PART_STRIDE_WORDS = 1300
PARTS_PER_ARTICLE = 3
LEAST_SOURCE_WORDS = 100
# Texts of a pair hold at least this many words, well above the rule that short texts
# are never merged, so that the set measures the verdict and not that rule.
LEAST_PAIR_WORDS = 70
# A lead is at most this share of its text (else the first paragraph is most of it).
LEAD_SHARE = 0.3
# What two different stories share (a quote, a paragraph, boilerplate) is at most this
# share of either one's own words: otherwise each is mostly the other.
SHARED_SHARE = 0.3

BYLINES = [
    "By Anna Keller, Associated Press",
    "By Tomás Ortega and Mei Lin, Reuters",
    "From our correspondent in Brussels",
    "By Staff Writer, Agence France-Presse",
    "Von Jonas Weber, dpa",
    "Par Claire Dubois, AFP",
    "By Ravi Menon | Updated 14:20",
    "By The Associated Press",
    "Reporting by Olga Petrova; editing by Mark Hughes",
    "Por Lucía Fernández, EFE",
]

DATELINES = ["LONDON (AP) —", "WASHINGTON (Reuters) -", "PARIS, May 12 (AFP) -",
             "BERLIN —", "NEW YORK (AP) —", "MADRID (EFE).-"]

# Paragraphs that many sites add to every article.
BOILERPLATE = [
    "Correction: An earlier version of this article misstated the date of the meeting and "
    "the title of one of the officials quoted. The article has been updated to reflect the "
    "correct information. We regret the error.",
    "Sign up for our morning newsletter to get the day's most important stories, analysis "
    "and opinion delivered to your inbox every weekday before seven. You can unsubscribe at "
    "any time, and we will never share your address with anyone else.",
    "Copyright 2024 The Associated Press. All rights reserved. This material may not be "
    "published, broadcast, rewritten or redistributed without permission.",
    "This story has been updated with additional reporting and comment from the parties "
    "involved. Have a tip or a story idea? Write to our newsroom; we read every message, "
    "although we cannot answer all of them. Our journalism is supported by readers like "
    "you: become a member today and get unlimited access to all of our reporting, our "
    "archive and our podcasts.",
    "If you or someone you know is affected by any of the issues raised in this story, "
    "help and support are available around the clock from the national helpline, free of "
    "charge and in confidence, on the number listed on our help page.",
    "Our coverage is independent of advertisers. Some links in this article earn us a "
    "commission when you buy something through them, which helps to pay for our work; the "
    "prices you pay are not affected, and the products are chosen by our editors alone.",
    "Follow the latest developments on our live page, and read our explainer on what has "
    "happened so far, who the main actors are, and what could come next in the weeks "
    "ahead. Download our app to receive alerts as the story unfolds.",
    "Diese Meldung wurde automatisch aus dem Nachrichtenangebot der Agentur übernommen und "
    "von der Redaktion nicht bearbeitet. Fragen und Hinweise zu diesem Artikel richten Sie "
    "bitte an die Redaktion über das Kontaktformular.",
]

QUOTE_INTROS = ["As one official put it:", "In a statement, the organisation said:",
                "The report reads:", "She later wrote:", "According to the filing,",
                "He told the committee:"]

# Words agencies' clients change, and what they put instead.
SUBSTITUTES = {
    "said": "says", "says": "said", "told": "informed", "announced": "said",
    "percent": "per cent", "per": "each", "however": "but", "but": "however",
    "about": "around", "around": "about", "many": "numerous", "big": "large",
    "large": "big", "begin": "start", "start": "begin", "also": "too",
    "people": "persons", "because": "since", "show": "reveal", "shows": "reveals",
    "new": "latest", "help": "assist", "on": "upon", "while": "whilst",
    "color": "colour", "organization": "organisation", "center": "centre",
}


def collapse(text):
    return " ".join(text.split())


def read_corpus(folder):
    articles = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name, "expected.txt")
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            paragraphs = [collapse(p) for p in f.read().split("\n\n")]
        articles[name] = [p for p in paragraphs if p]
    return articles


def plain_words(text):
    return re.findall(r"\w+", text.lower())


def shingle_set(paragraphs, k=4):
    words = plain_words(" ".join(paragraphs))
    return {tuple(words[i:i + k]) for i in range(max(1, len(words) - k + 1))}


def word_count(paragraphs):
    return sum(len(p.split(" ")) for p in paragraphs)


def filler(paragraphs):
    """Placeholder text of the corpus's synthetic pages: a few Latin phrases repeated."""
    return "lorem ipsum" in " ".join(paragraphs).lower()


def distinct_articles(articles):
    """One article of each group of copies (the corpus holds the same text on several
    test pages)."""
    kept = []
    kept_sets = []
    for name, paragraphs in articles.items():
        if word_count(paragraphs) < LEAST_SOURCE_WORDS or filler(paragraphs):
            continue
        shingles = shingle_set(paragraphs)
        copy = any(len(shingles & other) > 0.3 * min(len(shingles), len(other))
                   for other in kept_sets)
        if not copy:
            kept.append(name)
            kept_sets.append(shingles)
    return kept


def excerpt(paragraphs, start_word):
    """The paragraphs from the first one at or after start_word, about EXCERPT_WORDS
    words; None when the article ends first."""
    at = 0
    chosen = []
    count = 0
    for paragraph in paragraphs:
        words = len(paragraph.split(" "))
        if at >= start_word:
            if count + words > EXCERPT_MOST_WORDS and count > 0:
                break
            chosen.append(paragraph)
            count += words
            if count >= EXCERPT_WORDS:
                break
        at += words
    return chosen if count >= LEAST_SOURCE_WORDS else None


def make_sources(articles):
    sources = {}
    parts = {}
    for name in distinct_articles(articles):
        first = excerpt(articles[name], 0)
        sources[name] = first
        parts[name] = [name]
        start = PART_STRIDE_WORDS
        while len(parts[name]) < PARTS_PER_ARTICLE:
            later = excerpt(articles[name], start)
            if later is None or word_count(later) < 600:
                break
            part = "%s~%d" % (name, len(parts[name]) + 1)
            sources[part] = later
            parts[name].append(part)
            start += PART_STRIDE_WORDS
    return sources, parts


class Text:
    """A text of a pair: a list of lines of pairs.txt, and the paragraphs they stand for."""

    def __init__(self):
        self.lines = []
        self.paragraphs = []

    def keep(self, source, paragraphs, index):
        self.lines.append("= %s %d" % (source, index))
        self.paragraphs.append(paragraphs[index])

    def edited(self, source, paragraphs, index, edits):
        if not edits:
            self.keep(source, paragraphs, index)
            return
        ops = " ".join(op for op, _ in edits)
        self.lines.append("~ %s %d %s" % (source, index, ops))
        self.paragraphs.append(apply_edits(paragraphs[index], edits))

    def literal(self, paragraph):
        self.lines.append("+ " + paragraph)
        self.paragraphs.append(paragraph)

    def words(self):
        return word_count(self.paragraphs)


def apply_edits(paragraph, edits):
    tokens = paragraph.split(" ")
    inserted = {}
    replaced = {}
    for op, (kind, index, word) in edits:
        if kind == "i":
            inserted.setdefault(index, []).append(word)
        else:
            replaced[index] = word
    out = []
    for index, token in enumerate(tokens):
        out.extend(inserted.get(index, []))
        if index in replaced:
            if replaced[index] is not None:
                out.append(replaced[index])
        else:
            out.append(token)
    return " ".join(out)


def word_edits(rng, paragraph, rate, vocabulary):
    """Words replaced, dropped or added at about rate of the paragraph's words."""
    tokens = paragraph.split(" ")
    edits = []
    for index, token in enumerate(tokens):
        if rng.random() >= rate:
            continue
        roll = rng.random()
        key = re.sub(r"\W", "", token.lower())
        if roll < 0.6:
            word = SUBSTITUTES.get(key) or rng.choice(vocabulary)
            word = word.replace(" ", "-")
            edits.append(("r%d:%s" % (index, word), ("r", index, word)))
        elif roll < 0.8:
            edits.append(("d%d" % index, ("d", index, None)))
        else:
            word = rng.choice(vocabulary)
            edits.append(("i%d:%s" % (index, word), ("i", index, word)))
    return edits


class Maker:
    def __init__(self, sources, parts):
        self.rng = random.Random(SEED)
        self.sources = sources
        self.parts = parts
        self.names = sorted(parts)
        self.vocabulary = {
            name: sorted({t for p in paragraphs for t in p.split(" ") if ":" not in t})
            for name, paragraphs in sources.items()
        }

    def copy(self, name, rate=0.0, drop=(), lead_rate=None):
        """Source name with word edits at rate (lead_rate for the first paragraph)."""
        text = Text()
        paragraphs = self.sources[name]
        for index in range(len(paragraphs)):
            if index in drop:
                continue
            this_rate = lead_rate if (index == 0 and lead_rate is not None) else rate
            edits = word_edits(self.rng, paragraphs[index], this_rate, self.vocabulary[name])
            text.edited(name, paragraphs, index, edits)
        return text

    def byline(self, text):
        text.lines.insert(0, "+ " + self.rng.choice(BYLINES))
        text.paragraphs.insert(0, text.lines[0][2:])

    def dropped(self, name, most):
        count = len(self.sources[name])
        if count < 4:
            return set()
        return set(self.rng.sample(range(1, count), min(most, count // 4)))

    def foreign_paragraphs(self, name, least, most):
        """Paragraphs of another source, least to most words together: own reporting."""
        other = self.rng.choice([n for n in self.names if n != name])
        paragraphs = self.sources[other]
        start = self.rng.randrange(len(paragraphs))
        chosen = []
        for paragraph in paragraphs[start:] + paragraphs[:start]:
            if word_count(chosen + [paragraph]) > most:
                continue
            chosen.append(paragraph)
            if word_count(chosen) >= least:
                break
        return chosen

    def insert_literals(self, text, paragraphs):
        for paragraph in paragraphs:
            at = self.rng.randrange(1, len(text.lines) + 1)
            text.lines.insert(at, "+ " + paragraph)
            text.paragraphs.insert(at, paragraph)

    # Same story: what agencies' clients do with one wire text.

    def cut_paragraph(self, name):
        drop = self.dropped(name, 2)
        return (self.copy(name), self.copy(name, drop=drop)) if drop else None

    def added_paragraph(self, name):
        second = self.copy(name, rate=0.01)
        self.insert_literals(second, self.foreign_paragraphs(name, 40, 150))
        return self.copy(name), second

    def words_changed(self, name):
        return self.copy(name), self.copy(name, rate=self.rng.choice([0.03, 0.05, 0.08]))

    def short_lead(self, name):
        """Whether the first paragraph is a lead, not most of the text."""
        paragraphs = self.sources[name]
        return len(paragraphs[0].split(" ")) <= LEAD_SHARE * word_count(paragraphs)

    def lead_changed(self, name):
        if not self.short_lead(name):
            return None
        second = self.copy(name, rate=0.01, lead_rate=0.4)
        if self.rng.random() < 0.5:
            lead = second.paragraphs[0]
            second.lines[0] = "+ %s %s" % (self.rng.choice(DATELINES), lead)
            second.paragraphs[0] = second.lines[0][2:]
        self.byline(second)
        return self.copy(name), second

    def truncated(self, name):
        paragraphs = self.sources[name]
        total = word_count(paragraphs)
        share = self.rng.uniform(0.55, 0.8)
        keep = 0
        while keep < len(paragraphs) and word_count(paragraphs[:keep]) < share * total:
            keep += 1
        second = self.copy(name, rate=0.01, drop=set(range(max(keep, 1), len(paragraphs))))
        self.byline(second)
        return self.copy(name), second

    def two_clients(self, name):
        first = self.copy(name, rate=0.03, drop=self.dropped(name, 1))
        self.byline(first)
        second = self.copy(name, rate=0.03, lead_rate=0.2 if self.short_lead(name) else 0.03)
        self.insert_literals(second, self.foreign_paragraphs(name, 30, 90))
        self.byline(second)
        return first, second

    # Different stories, some sharing a passage or a subject.

    def other_name(self, name, least_words=0):
        others = [n for n in self.names
                  if n != name and word_count(self.sources[n]) >= least_words]
        return self.rng.choice(others)

    def unrelated(self, name):
        return self.copy(name, rate=0.01), self.copy(self.other_name(name), rate=0.01)

    def shared_quote(self, name):
        other = self.other_name(name, least_words=250)
        second = self.copy(other)
        tokens = " ".join(self.sources[name]).split(" ")
        most = int(SHARED_SHARE * min(second.words(), len(tokens)))
        length = min(self.rng.randint(40, 90), most)
        if length < 25:
            return None
        start = self.rng.randrange(max(1, len(tokens) - length))
        quote = " ".join(tokens[start:start + length])
        self.insert_literals(second, ["%s “%s”" % (self.rng.choice(QUOTE_INTROS), quote)])
        return self.copy(name), second

    def shared_boilerplate(self, name):
        shared = self.rng.sample(BOILERPLATE, self.rng.choice([1, 1, 2]))
        first = self.copy(name)
        second = self.copy(self.other_name(name))
        if word_count(shared) > SHARED_SHARE * min(first.words(), second.words()):
            return None
        for text in (first, second):
            for paragraph in shared:
                text.literal(paragraph)
        return first, second

    def shared_paragraph(self, name):
        other = self.other_name(name, least_words=300)
        second = self.copy(other)
        paragraphs = self.sources[name]
        most = SHARED_SHARE * min(second.words(), word_count(paragraphs))
        fitting = [i for i, p in enumerate(paragraphs) if 25 <= len(p.split(" ")) <= most]
        if not fitting:
            return None
        index = self.rng.choice(fitting)
        at = self.rng.randrange(1, len(second.lines) + 1)
        second.lines.insert(at, "= %s %d" % (name, index))
        second.paragraphs.insert(at, paragraphs[index])
        return self.copy(name), second

    def shared_topic(self, first, second):
        return self.copy(first, rate=0.01), self.copy(second, rate=0.01)


SAME_KINDS = ["cut-paragraph", "added-paragraph", "words-changed", "lead-changed",
              "truncated", "two-clients"]
DIFFERENT_KINDS = ["unrelated", "shared-quote", "shared-boilerplate", "shared-paragraph"]
PAIRS_PER_KIND = 55


def make_pairs(maker):
    pairs = []

    def add(label, kind, texts):
        if texts is None or min(t.words() for t in texts) < LEAST_PAIR_WORDS:
            return False
        pairs.append((label, kind, texts))
        return True

    for kind in SAME_KINDS + DIFFERENT_KINDS:
        label = "same" if kind in SAME_KINDS else "different"
        method = getattr(maker, kind.replace("-", "_"))
        made = 0
        turn = 0
        while made < PAIRS_PER_KIND:
            name = maker.names[turn % len(maker.names)] if turn < len(maker.names) \
                else maker.rng.choice(maker.names)
            turn += 1
            made += add(label, kind, method(name))
    for name in maker.names:
        parts = maker.parts[name]
        for a in range(len(parts)):
            for b in range(a + 1, len(parts)):
                add("different", "shared-topic", maker.shared_topic(parts[a], parts[b]))
    return pairs


def write_sources(path, sources):
    with open(path, "w", encoding="utf-8") as f:
        f.write("# Excerpts of corpus articles (Apache License 2.0, see README.md): one\n"
                "# \"@source NAME\" line, then one paragraph a line; lines before the first\n"
                "# \"@source\" are comments. Made by make_same_story_set.py.\n")
        for name in sorted(sources):
            f.write("@source %s\n" % name)
            for paragraph in sources[name]:
                assert not paragraph.startswith("@source ")
                f.write(paragraph + "\n")


def joined_runs(lines):
    """Lines with each run of whole paragraphs that follow one another in a source as one
    "= SOURCE FIRST-LAST" line."""
    out = []
    run = None  # [source, first, last]
    for line in lines + [None]:
        parts = line.split(" ") if line else []
        if parts and parts[0] == "=" and run and parts[1] == run[0] \
                and int(parts[2]) == run[2] + 1:
            run[2] += 1
            continue
        if run:
            out.append("= %s %d" % (run[0], run[1]) if run[1] == run[2]
                       else "= %s %d-%d" % tuple(run))
            run = None
        if parts and parts[0] == "=":
            run = [parts[1], int(parts[2]), int(parts[2])]
        elif line is not None:
            out.append(line)
    return out


def write_pairs(path, pairs):
    with open(path, "w", encoding="utf-8") as f:
        f.write("# Labelled pairs: \"@pair NUMBER same|different KIND\", then two texts, each\n"
                "# \"@text\" and its paragraphs: \"= SOURCE INDEX\" a source's paragraph\n"
                "# (\"= SOURCE FIRST-LAST\" a run of them);\n"
                "# \"~ SOURCE INDEX EDITS\" the same with its blank-separated words edited\n"
                "# (rN:WORD replaces word N, dN drops it, iN:WORD adds WORD before it, N\n"
                "# counted in the source's paragraph); \"+ TEXT\" a paragraph of its own.\n"
                "# Made by make_same_story_set.py.\n")
        for number, (label, kind, texts) in enumerate(pairs, 1):
            f.write("@pair %d %s %s\n" % (number, label, kind))
            for text in texts:
                f.write("@text\n")
                for line in joined_runs(text.lines):
                    f.write(line + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "..", "..", "shared", "corpus", "articles")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--corpus", default=os.path.normpath(default))
    args = parser.parse_args()
    sources, parts = make_sources(read_corpus(args.corpus))
    pairs = make_pairs(Maker(sources, parts))
    write_sources(os.path.join(here, "sources.txt"), sources)
    write_pairs(os.path.join(here, "pairs.txt"), pairs)
    same = sum(1 for label, _, _ in pairs if label == "same")
    print("%d sources, %d pairs (%d same story, %d different)"
          % (len(sources), len(pairs), same, len(pairs) - same))


if __name__ == "__main__":
    main()
