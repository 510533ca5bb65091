// The built book's delivery within the cycle, through the mail seam: after
// the book is in place, before the finish; a failure or a stop keeps the
// book and ends the cycle Undelivered; the summary says where it went.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "cycle_fixture.h"
#include "engine/status_log.h"
#include "support/fake_mail_sender.h"

namespace bm::test {
namespace {

// Distinct bytes let the checks recognise the kept book and the reader's copy.
const std::string kBookBytes = "the book's bytes";
// Two addresses in one string; the summary and the error text are expected to repeat the string
// exactly as written.
const std::string kReaders = "reader@kindle.example, second@example.org";

enum class Reader { None, Plugged, Unplugged };
enum class Mail { None, Sent, Refused };

struct DeliveryCase {
    std::string name;
    Reader reader;
    Mail mail;
    // A refused mail gives Undelivered even when the copy to the reader succeeded.
    CycleResult result;
    // What the summary line ends with.
    std::string summaryEnd;
    // How an error report of the delivery begins; empty: none.
    std::string error = {};
};

class DeliveryTest : public CycleTest {
public:
    // caFile is set so the mail cases can check that it reaches the sender factory unchanged.
    DeliveryTest() {
        indexes({kA1}, {});
        articles({kA1});
        builder.writesBook = kBookBytes;
        inputs.harvest.caFile = "/etc/trusted.pem";
    }

    // The cycle holds the senders' fake: it goes first.
    ~DeliveryTest() override { cycle.reset(); }

    std::string bookFile() const { return folder.file("news0305.pkg"); }

    // The first drive() stops while the fake sender is still busy. finish() then ends the mailing
    // either with no failure or with a login refusal, whose code 67 the report shows as (-67).
    // With Mail::None the drive alone must finish the cycle.
    CycleResult deliverWith(Mail mail) {
        begin();
        drive();
        if (mail == Mail::Sent) senders.sender.finish({});
        if (mail == Mail::Refused)
            senders.sender.finish(
                {Failure(67,
                         "The mail server refused the login: 535 5.7.8 Authentication "
                         "credentials invalid")});
        EXPECT_TRUE(cycle->finished());
        return cycle->result().value_or(CycleResult::Unbuilt);
    }

    // CycleTest::begin() with the fake mail senders.
    void begin() {
        // This follows CycleTest::begin(), except that the fake senders are set between
        // construction and start().
        cycle = std::make_unique<CycleRun>(inputs, transfer, clock, BuildRoads{builder, nullptr},
                                           observer, folder.path());
        cycle->setMailSenders(senders.factory());
        cycle->start();
    }

    FakeMailSenders senders;
    // A second temporary folder plays the reader device; copyTo points either at it or at a
    // subfolder that does not exist.
    TempFolder reader;
};

TEST_F(DeliveryTest, TheBookGoesWhereTheSettingsSendItAndTheSummarySaysWhere) {
    // summaryEnd is the tail of the summary line. With nothing delivered it ends in the book name,
    // and when both happen the mail part comes before the copy part.
    const std::vector<DeliveryCase> cases = {
        {"nothing asked", Reader::None, Mail::None, CycleResult::Built, "news0305.pkg"},
        {"copied", Reader::Plugged, Mail::None, CycleResult::Built,
         "; copied to " + reader.file("news0305.pkg")},
        {"reader not plugged in", Reader::Unplugged, Mail::None, CycleResult::Built,
         "news0305.pkg"},
        {"mailed", Reader::None, Mail::Sent, CycleResult::Built, "; mailed to " + kReaders},
        {"mailed and copied", Reader::Plugged, Mail::Sent, CycleResult::Built,
         "; mailed to " + kReaders + "; copied to " + reader.file("news0305.pkg")},
        {"mail refused, copied", Reader::Plugged, Mail::Refused, CycleResult::Undelivered,
         "; copied to " + reader.file("news0305.pkg"),
         "An error occurred: The book was not mailed to " + kReaders +
             ": The mail server refused the login: 535 5.7.8 Authentication credentials invalid "
             "(-67)"},
    };
    for (const DeliveryCase& test : cases) {
        SCOPED_TRACE(test.name);
        // The observer, the sender's book list and both book files are reset for each case, so
        // nothing left by an earlier case can pass a check.
        observer = RecordingObserver();
        senders.sender.books.clear();
        std::filesystem::remove(bookFile());
        std::filesystem::remove(reader.file("news0305.pkg"));
        // Delivery settings start empty. mailTo is set only for cases that mail, and copyTo goes
        // to the reader folder or to a missing subfolder.
        inputs.delivery = {};
        if (test.mail != Mail::None) inputs.delivery.mailTo = kReaders;
        if (test.reader == Reader::Plugged) inputs.delivery.copyTo = reader.path();
        if (test.reader == Reader::Unplugged) inputs.delivery.copyTo = reader.file("unplugged");

        EXPECT_EQ(deliverWith(test.mail), test.result);

        // Whatever the delivery did, the built book stays in the output folder.
        EXPECT_EQ(readFile(bookFile()), kBookBytes) << "the book was not kept";
        ASSERT_TRUE(observer.summary);
        const std::string summary = StatusLog::summaryLine(*observer.summary);
        EXPECT_TRUE(summary.ends_with(test.summaryEnd)) << summary;
        const std::vector<std::string> errors = observer.errors();
        if (test.error.empty()) {
            // gtest evaluates the streamed errors.front() only when the expectation fails, which
            // is exactly when errors is not empty.
            EXPECT_TRUE(errors.empty()) << errors.front();
        } else {
            EXPECT_EQ(errors, std::vector<std::string>{test.error});
        }
        if (test.mail == Mail::None) {
            EXPECT_TRUE(senders.sender.books.empty());
        } else {
            ASSERT_EQ(senders.sender.books.size(), 1u);
            // The mailed book is the kept output file, titled with the filled DD.MM.YYYY mask. The
            // settings and the CA file checked are the ones the cycle handed to the factory.
            EXPECT_EQ(senders.sender.books[0].path, bookFile());
            EXPECT_EQ(senders.sender.books[0].title, "05.03.2001");
            EXPECT_EQ(senders.settings->mailTo, kReaders);
            EXPECT_EQ(senders.caFile, "/etc/trusted.pem");
        }
        if (test.reader == Reader::Plugged) {
            EXPECT_EQ(readFile(reader.file("news0305.pkg")), kBookBytes);
        }
        if (test.reader == Reader::Unplugged) {
            // An unplugged reader is a missing folder. The cycle must not create it and must say
            // in a status line that no copy was made.
            EXPECT_FALSE(std::filesystem::exists(reader.file("unplugged")));
            const std::vector<std::string> statuses = observer.statuses();
            EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                                "The reader's folder " + reader.file("unplugged") +
                                    " is not there; the book was not copied."),
                      statuses.end());
        }
        // The book source goes as in every finish.
        EXPECT_FALSE(fileExists(bookPath()));
    }
}

// Here the run is built without setMailSenders. A requested mail then ends the cycle Undelivered
// with one error, and the built book stays.
TEST_F(DeliveryTest, WithoutAMailSenderTheMailFailsAndTheBookStays) {
    inputs.delivery.mailTo = kReaders;
    cycle = std::make_unique<CycleRun>(inputs, transfer, clock, BuildRoads{builder, nullptr},
                                       observer, folder.path());
    cycle->start();
    drive();
    EXPECT_EQ(cycle->result(), CycleResult::Undelivered);
    EXPECT_EQ(readFile(bookFile()), kBookBytes);
    EXPECT_EQ(observer.errors().size(), 1u);
}

struct StopCase {
    std::string name;
    // The stop is a callable, so the same loop exercises both stop() and abandon().
    std::function<void(CycleRun&)> stop;
    std::string statusLine;
    // The server had taken the mail when the stop came.
    bool taken = false;
};

TEST_F(DeliveryTest, AStopDuringTheMailingEndsItAndKeepsTheBook) {
    const std::vector<StopCase> cases = {
        {"Stop", [](CycleRun& run) { run.stop(); },
         "User stopped process before session completed."},
        {"a signal", [](CycleRun& run) { run.abandon("Stopped by signal SIGTERM."); },
         "Stopped by signal SIGTERM."},
        {"a signal after the server took the mail",
         [](CycleRun& run) { run.abandon("Stopped by signal SIGTERM."); },
         "Stopped by signal SIGTERM.", true},
        {"Stop after the server took the mail", [](CycleRun& run) { run.stop(); },
         "User stopped process before session completed.", true},
    };
    for (const StopCase& test : cases) {
        SCOPED_TRACE(test.name);
        observer = RecordingObserver();
        // cancels is zeroed and takenBeforeCancel set for each case, so every case can check that
        // the stop cancels the sender exactly once.
        senders.sender.cancels = 0;
        senders.sender.takenBeforeCancel = test.taken;
        std::filesystem::remove(bookFile());
        inputs.delivery.mailTo = kReaders;
        inputs.delivery.copyTo = reader.path();
        std::filesystem::remove(reader.file("news0305.pkg"));
        begin();
        drive();
        // The drive halts with the mailing still open, because the sender is never told to finish
        // here.
        ASSERT_FALSE(cycle->finished());
        ASSERT_TRUE(senders.sender.busy());

        test.stop(*cycle);

        // A mail the server had already taken counts as delivered, so the result is Built;
        // otherwise it is Undelivered. Either way the book and its copy stay.
        EXPECT_EQ(cycle->result(), test.taken ? CycleResult::Built : CycleResult::Undelivered);
        EXPECT_EQ(senders.sender.cancels, 1);
        EXPECT_FALSE(senders.sender.busy());
        EXPECT_EQ(readFile(bookFile()), kBookBytes);
        EXPECT_EQ(readFile(reader.file("news0305.pkg")), kBookBytes);
        const std::vector<std::string> statuses = observer.statuses();
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), test.statusLine), statuses.end());
        // One account of the mail, in the lines and in the summary.
        const std::string mailed = "The book was mailed to " + kReaders + ".";
        const std::string stopped = "The book was not mailed: the mailing was stopped.";
        // Exactly one of the two mail lines appears, chosen by taken, and the summary's mailedTo
        // agrees with it.
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), mailed), test.taken ? 1 : 0);
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), stopped), test.taken ? 0 : 1);
        ASSERT_TRUE(observer.summary);
        EXPECT_TRUE(observer.summary->built);
        EXPECT_EQ(observer.summary->mailedTo, test.taken ? kReaders : "");
        EXPECT_EQ(observer.summary->copiedTo, reader.file("news0305.pkg"));
        EXPECT_FALSE(fileExists(bookPath()));
    }
}

}  // namespace
}  // namespace bm::test
