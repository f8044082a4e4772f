// The round session without a window: what a start, a stop or a leave sets
// off (the input's moment read, the history's records, the message gate,
// the signals), and in which order. No widget is made: the program runs on
// a QCoreApplication, where one would abort it.

#include "core/history.h"
#include "platform/history_store.h"
#include "platform/message_sink.h"
#include "services/history.h"
#include "services/message_gate.h"
#include "services/round_session.h"
#include "tests/core/fakes.h"
#include "tests/events.h"
#include "tests/guiless_main.h"

#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace pm;

namespace {

// Records each message instead of opening a box.
struct Messages : MessageSink {
    std::vector<std::string> shown;
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
};

History::Words PlainWords() {
    return {[](const StoreFailure& failure) { return "failed: " + failure.path; },
            [](const std::string& aside) { return "aside: " + aside; }};
}

QString Describe(const history::TryRecord& t) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(t.numberInRound)
        .arg(t.targetMs)
        .arg(t.recordedMs)
        .arg(t.points);
}

QString Describe(const history::RoundRecord& r) {
    static const char* const kOutcomes[] = {"open", "finished", "abandoned"};
    static const char* const kReasons[] = {"target", "clock", "ended", "closed"};
    QString text = QStringLiteral("%1 %2 %3")
                       .arg(QLatin1String(kOutcomes[static_cast<int>(r.outcome)]))
                       .arg(r.targetMs)
                       .arg(r.total);
    if (r.place)
        text += QStringLiteral(" place %1").arg(*r.place);
    if (r.abandonReason)
        text += u' ' + QLatin1String(kReasons[static_cast<int>(*r.abandonReason)]);
    if (r.clockMode == ClockMode::Hidden)
        text += QStringLiteral(" hidden");
    return text;
}

} // namespace

class TestRoundSession : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    FakeTicks ticks_;
    FakeStore store_;
    Messages messages_;
    std::unique_ptr<MessageGate> gate_;
    std::unique_ptr<History> history_;
    GameState state_;
    std::unique_ptr<RoundSession> session_;

    QString historyPath() const { return dir_->filePath(QStringLiteral("history.sqlite")); }

    // What the history file holds once what the session sent is written.
    history::Records stored() {
        [&] { QVERIFY(history_->WaitDone(test::kWaitMs)); }();
        return HistoryStore(historyPath()).Load();
    }

    void make(InputClock::Stamps stamps = InputClock::Stamps::None) {
        session_.reset();
        history_.reset();
        gate_.reset();
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        ticks_ = {};
        store_ = {};
        messages_ = {};
        state_ = {};
        gate_ = std::make_unique<MessageGate>(messages_);
        history_ = std::make_unique<History>(*gate_, PlainWords(), historyPath());
        session_ = std::make_unique<RoundSession>(
            state_, OutsideWorld{ticks_, store_, PeriodicTimer::Source::QtTimer, stamps}, *history_,
            *gate_);
        session_->Load();
    }

    // A script of the game window's calls: "s0" starts at tick 0, "p5020"
    // stops at 5020, "t2" chooses 2 s, "h" hides the clock, "e" is おわり,
    // "c" closes the window.
    void play(const QString& script) {
        for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
            const QChar op = step.front();
            const int n = step.mid(1).toInt();
            if (op == u's') {
                ticks_.now = n;
                session_->Start();
            } else if (op == u'p') {
                ticks_.now = n;
                session_->Stop();
            } else if (op == u't') {
                session_->ChooseTarget(n);
            } else if (op == u'h') {
                session_->ChooseClockMode(ClockMode::Hidden);
            } else if (op == u'e') {
                session_->End(history::AbandonReason::Ended);
            } else if (op == u'c') {
                session_->End(history::AbandonReason::Closed);
            } else {
                QFAIL(qPrintable(QStringLiteral("no step ") + step));
            }
        }
    }

private slots:
    // What each way through a round leaves in the history, and what the
    // signals said of it.
    void records_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("tries");
        QTest::addColumn<QStringList>("rounds");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("a round to its end")
            << "s0 p5000 s6000 p11020 s12000 p16970"
            << QStringList{"1 5000 5000 100000", "2 5000 5020 99992", "3 5000 4970 99973"}
            << QStringList{"finished 5000 299965 place 1"}
            << QStringList{"started 1", "stopped 1", "started 2",
                           "stopped 2", "started 3", "stopped 3 end place 1"};
        QTest::newRow("a new target during the second try")
            << "s0 p5000 s6000 t2" << QStringList{"1 5000 5000 100000"}
            << QStringList{"abandoned 5000 100000 target"}
            << QStringList{"started 1", "stopped 1", "started 2", "left timed 1"};
        QTest::newRow("the clock hidden after a stop")
            << "s0 p5000 h" << QStringList{"1 5000 5000 100000"}
            << QStringList{"abandoned 5000 100000 clock"}
            << QStringList{"started 1", "stopped 1", "left 1"};
        QTest::newRow("a hidden clock's round to its end")
            << "h s0 p5000 s6000 p11000 s12000 p17000"
            << QStringList{"1 5000 5000 100000", "2 5000 5000 100000", "3 5000 5000 100000"}
            << QStringList{"finished 5000 300000 place 1 hidden"}
            << QStringList{"left 0",
                           "started 1",
                           "stopped 1",
                           "started 2",
                           "stopped 2",
                           "started 3",
                           "stopped 3 end place 1"};
        QTest::newRow("おわり after two stops")
            << "s0 p5000 s6000 p11000 e" << QStringList{"1 5000 5000 100000", "2 5000 5000 100000"}
            << QStringList{"abandoned 5000 200000 ended"}
            << QStringList{"started 1", "stopped 1", "started 2", "stopped 2", "left 2"};
        QTest::newRow("closed during the first try")
            << "s0 c" << QStringList{} << QStringList{} << QStringList{"started 1", "left timed 0"};
        QTest::newRow("a new target before any try")
            << "t3 s0 p3000 c" << QStringList{"1 3000 3000 100000"}
            << QStringList{"abandoned 3000 100000 closed"}
            << QStringList{"left 0", "started 1", "stopped 1", "left 1"};
    }
    void records() {
        QFETCH(QString, script);
        QFETCH(QStringList, tries);
        QFETCH(QStringList, rounds);
        QFETCH(QStringList, told);
        make();
        QStringList heard;
        connect(session_.get(), &RoundSession::started, this, [&](const StartOutcome& o) {
            heard << QStringLiteral("started %1").arg(o.tryNumber);
        });
        connect(session_.get(), &RoundSession::stopped, this, [&](const StopOutcome& o) {
            QString text = QStringLiteral("stopped %1").arg(o.tryNumber);
            if (o.endedRound()) {
                text += QStringLiteral(" end");
                if (o.roundEnd->place)
                    text += QStringLiteral(" place %1").arg(*o.roundEnd->place);
            }
            heard << text;
        });
        connect(session_.get(), &RoundSession::left, this, [&](const LeaveOutcome& o) {
            heard << (o.tryWasTimed ? QStringLiteral("left timed %1") : QStringLiteral("left %1"))
                         .arg(o.triesStopped);
        });
        play(script);
        QCOMPARE(heard, told);
        const history::Records records = stored();
        QStringList triesStored, roundsStored;
        for (const history::TryRecord& t : records.tries)
            triesStored << Describe(t);
        for (const history::RoundRecord& r : records.rounds)
            roundsStored << Describe(r);
        QCOMPARE(triesStored, tries);
        QCOMPARE(roundsStored, rounds);
        // Each try of a round belongs to the round recorded.
        for (const history::TryRecord& t : records.tries)
            QCOMPARE(t.roundId, records.rounds.front().id);
    }

    // A start and a stop read the counter at the input's own moment: the
    // button's release 40 ms before the handler runs, then 15 ms before.
    void readsTheInputsMoment() {
        make(InputClock::Stamps::Events);
        QObject button;
        session_->Watch(&button);
        auto release = [&](int at) {
            QMouseEvent event(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1),
                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            event.setTimestamp(static_cast<quint64>(at));
            QCoreApplication::sendEvent(&button, &event);
        };
        release(1000);
        ticks_.now = 1040;
        session_->Start();
        QCOMPARE(state_.startTick, 1000);
        release(6000);
        ticks_.now = 6015;
        const StopOutcome stop = session_->Stop();
        QCOMPARE(stop.recordedTime, 5000);
        QCOMPARE(stop.point, 100000);
    }

    // A try is stopped at the moment of the stop, on the wall clock; a round
    // left, at the moment it was left.
    void recordsWhenItHappened() {
        make();
        const std::int64_t before = QDateTime::currentMSecsSinceEpoch();
        play("s0 p5000 c");
        const std::int64_t after = QDateTime::currentMSecsSinceEpoch();
        const history::Records records = stored();
        QCOMPARE(records.tries.size(), 1u);
        QVERIFY(records.tries[0].atMs >= before && records.tries[0].atMs <= after);
        QCOMPARE(records.rounds.size(), 1u);
        QVERIFY(records.rounds[0].endedMs);
        QVERIFY(*records.rounds[0].endedMs >= records.tries[0].atMs &&
                *records.rounds[0].endedMs <= after);
    }

    // By the time a round's last stop is told, the best five has been
    // merged and saved and the history has the try; what waited for the
    // try opens only after, from the event loop.
    void aStopSetsOffInOrder() {
        make();
        play("s0 p5000 s6000 p11000 s12000");
        gate_->Tell("待っていた"); // during the third try: it waits
        QVERIFY(test::RunPostedEvents());
        QVERIFY(messages_.shown.empty());
        int commitsAtSignal = -1;
        std::size_t triesAtSignal = 0, shownAtSignal = 99;
        bool timedAtSignal = true;
        connect(session_.get(), &RoundSession::stopped, this, [&] {
            commitsAtSignal = store_.commits;
            triesAtSignal = stored().tries.size();
            shownAtSignal = messages_.shown.size();
            timedAtSignal = session_->TryTimed();
        });
        ticks_.now = 17000;
        const StopOutcome last = session_->Stop();
        QCOMPARE(commitsAtSignal, 1);
        QCOMPARE(triesAtSignal, 3u);
        QCOMPARE(shownAtSignal, 0u);
        QVERIFY(!timedAtSignal);
        QVERIFY(last.endedRound());
        QCOMPARE(last.roundEnd->place, std::optional<std::int32_t>(1));
        QTRY_COMPARE_WITH_TIMEOUT(messages_.shown.size(), 1u, test::kWaitMs);
        QCOMPARE(messages_.shown.front(), std::string("待っていた"));
    }

    // A try is timed from its start to its stop, while the window is open:
    // closed during a try, it times nothing, and what waited opens. A window
    // loaded again plays a new round.
    void timedUntilTheWindowCloses() {
        make();
        QVERIFY(!session_->TryTimed());
        play("s0");
        QVERIFY(session_->TryTimed());
        gate_->Tell("待っていた");
        QVERIFY(test::RunPostedEvents());
        QVERIFY(messages_.shown.empty());
        play("c");
        QVERIFY(!session_->TryTimed());
        QTRY_COMPARE_WITH_TIMEOUT(messages_.shown.size(), 1u, test::kWaitMs);
        session_->Load();
        QCOMPARE(session_->round().phase(), Phase::Ready);
        QCOMPARE(session_->display().lblTime, std::string("0"));
        QVERIFY(!session_->TryTimed());
    }
};

PELLIMORAN_GUILESS_TEST_MAIN(TestRoundSession)
#include "test_round_session.moc"
