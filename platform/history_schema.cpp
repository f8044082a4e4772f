#include "platform/history_schema.h"

namespace pm {

std::span<const std::initializer_list<const char*>> HistorySchemaSteps() {
    static const std::initializer_list<const char*> steps[] = {
        // 1: rounds and their tries.
        {
            "CREATE TABLE rounds ("
            " id INTEGER PRIMARY KEY,"
            " uid TEXT NOT NULL UNIQUE,"
            " target_ms INTEGER NOT NULL,"
            " total INTEGER NOT NULL DEFAULT 0,"
            " place INTEGER,"
            " abandoned INTEGER NOT NULL DEFAULT 0,"
            " ended_at TEXT)",
            "CREATE TABLE tries ("
            " id INTEGER PRIMARY KEY,"
            " round_id INTEGER NOT NULL REFERENCES rounds(id) ON DELETE CASCADE,"
            " number INTEGER NOT NULL,"
            " at TEXT NOT NULL,"
            " target_ms INTEGER NOT NULL,"
            " recorded_ms INTEGER NOT NULL,"
            " points INTEGER NOT NULL)",
        },
        // 2: the signed error of each try kept as such, and how a round ended
        // (finished, or abandoned and why) in place of an abandoned flag.
        {
            "ALTER TABLE tries ADD COLUMN error_ms INTEGER NOT NULL DEFAULT 0",
            "UPDATE tries SET error_ms = recorded_ms - target_ms",
            "ALTER TABLE rounds ADD COLUMN outcome INTEGER NOT NULL DEFAULT 0",
            "ALTER TABLE rounds ADD COLUMN abandon_reason TEXT",
            "UPDATE rounds SET outcome = CASE WHEN abandoned <> 0 THEN 2"
            " WHEN ended_at IS NOT NULL THEN 1 ELSE 0 END",
            "ALTER TABLE rounds DROP COLUMN abandoned",
            "CREATE INDEX tries_by_round ON tries(round_id)",
        },
        // 3: whether each try and round was played with the clock hidden; what
        // came before was played with it in view.
        {
            "ALTER TABLE tries ADD COLUMN clock_hidden INTEGER NOT NULL DEFAULT 0",
            "ALTER TABLE rounds ADD COLUMN clock_hidden INTEGER NOT NULL DEFAULT 0",
        },
        // 4: the digest. The tries counted by target, clock and signed error,
        // with the first of each; the rounds counted by target, clock and
        // outcome; both counted from what the file holds, then kept by triggers
        // in the transaction of every write. Tries and rounds are removed only
        // all at once, with their counts. The rounds found by outcome, newest
        // first, and by total.
        {
            "CREATE TABLE try_counts ("
            " target_ms INTEGER NOT NULL,"
            " clock_hidden INTEGER NOT NULL,"
            " error_ms INTEGER NOT NULL,"
            " tries INTEGER NOT NULL,"
            " first_try INTEGER NOT NULL,"
            " PRIMARY KEY (target_ms, clock_hidden, error_ms)) WITHOUT ROWID",
            "INSERT INTO try_counts SELECT target_ms, clock_hidden, error_ms, count(*), min(id)"
            " FROM tries GROUP BY target_ms, clock_hidden, error_ms",
            "CREATE TRIGGER try_counted AFTER INSERT ON tries BEGIN"
            " INSERT INTO try_counts VALUES (new.target_ms, new.clock_hidden, new.error_ms, 1, "
            "new.id)"
            " ON CONFLICT (target_ms, clock_hidden, error_ms) DO UPDATE SET tries = tries + 1;"
            " END",
            "CREATE TABLE round_counts ("
            " target_ms INTEGER NOT NULL,"
            " clock_hidden INTEGER NOT NULL,"
            " outcome INTEGER NOT NULL,"
            " rounds INTEGER NOT NULL,"
            " PRIMARY KEY (target_ms, clock_hidden, outcome)) WITHOUT ROWID",
            "INSERT INTO round_counts SELECT target_ms, clock_hidden, outcome, count(*)"
            " FROM rounds GROUP BY target_ms, clock_hidden, outcome",
            "CREATE TRIGGER round_counted AFTER INSERT ON rounds BEGIN"
            " INSERT INTO round_counts VALUES (new.target_ms, new.clock_hidden, new.outcome, 1)"
            " ON CONFLICT (target_ms, clock_hidden, outcome) DO UPDATE SET rounds = rounds + 1;"
            " END",
            "CREATE TRIGGER round_recounted AFTER UPDATE OF target_ms, clock_hidden, outcome"
            " ON rounds BEGIN"
            " UPDATE round_counts SET rounds = rounds - 1 WHERE target_ms = old.target_ms"
            " AND clock_hidden = old.clock_hidden AND outcome = old.outcome;"
            " INSERT INTO round_counts VALUES (new.target_ms, new.clock_hidden, new.outcome, 1)"
            " ON CONFLICT (target_ms, clock_hidden, outcome) DO UPDATE SET rounds = rounds + 1;"
            " END",
            "CREATE INDEX rounds_by_outcome ON rounds(outcome, target_ms, clock_hidden)",
            "CREATE INDEX rounds_by_total ON rounds(outcome, target_ms, clock_hidden,"
            " total DESC, id)",
        },
    };
    return steps;
}

} // namespace pm
