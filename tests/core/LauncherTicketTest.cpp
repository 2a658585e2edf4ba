// The launcher's tickets: what they are made of, how long they live and what they are bound to.
#include "SrcRirivoderov/shell/LauncherTicket.h"
#include "SrcRirivoderov/data/PasswordHash.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Tests LauncherTicket: issue() builds a ticket from a launcher row, the user's stored hash and an
// issue time, and accepts() checks a ticket against a row, a hash and a time. looksLikeTicket()
// only checks the ticket's shape. Every test issues at this fixed UTC instant and moves the
// checking time relative to it, so the lifetime boundaries are exact to the second. The tests
// cover the ticket's shape and randomness, its lifetime, its sensitivity to every character, which
// row fields and which hash it is bound to, and names longer than their columns.
const QDateTime Issued(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);

// The row and hash that the tickets are issued for. The row's password field is empty.
struct Fixture
{
    LauncherEntry row{QStringLiteral("POSTO1"), QStringLiteral("ANA"), 1,
                      QStringLiteral("2024"),   QDate(2024, 5, 1),     QString()};
    // Hashed at the minimum cost to keep the tests fast. A new hash of the same password is a
    // different text, which the changed-password case below relies on.
    QString hash = PasswordHash::hash(QStringLiteral("SEGREDO"), PasswordHash::Cost::Minimum);
};

TEST(LauncherTicket, FitsTheColumnAndIsNewEachTime)
{
    const Fixture f;
    // Fifteen characters from letters, digits, '_' and '-', which fits the 15-character password
    // column of the launcher row.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{15}$"));
    QSet<QString> seen;
    // All 50 tickets share the row, hash and time, so only randomness can make them differ.
    for (int i = 0; i < 50; ++i) {
        const QString t = LauncherTicket::issue(f.row, f.hash, Issued);
        EXPECT_TRUE(shape.match(t).hasMatch()) << t.toStdString();
        EXPECT_TRUE(LauncherTicket::looksLikeTicket(t));
        seen.insert(t);
    }
    // Issued at the same minute for the same row, the random part tells them apart.
    EXPECT_EQ(seen.size(), 50);
}

TEST(LauncherTicket, LivesFromItsIssueForItsLifetime)
{
    const Fixture f;
    const QString t = LauncherTicket::issue(f.row, f.hash, Issued);
    struct Case
    {
        const char* label;
        qint64 secondsAfterIssue;
        bool accepted;
    };
    // The lifetime is half-open: accepted from the issue second up to LifetimeSeconds - 1 after
    // it, refused at LifetimeSeconds and at any time before the issue.
    const Case cases[] = {
        {"at once", 0, true},
        {"an hour later", 3600, true},
        {"the last second of its life", LauncherTicket::LifetimeSeconds - 1, true},
        {"at the end of its life", LauncherTicket::LifetimeSeconds, false},
        {"a day later", 24 * 3600, false},
        {"before it was issued", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(LauncherTicket::accepts(t, f.row, f.hash, Issued.addSecs(c.secondsAfterIssue)), c.accepted);
    }
}

TEST(LauncherTicket, AnyChangedCharacterIsRefused)
{
    const Fixture f;
    const QString t = LauncherTicket::issue(f.row, f.hash, Issued);
    ASSERT_TRUE(LauncherTicket::accepts(t, f.row, f.hash, Issued));
    for (int i = 0; i < t.size(); ++i) {
        // Three replacement characters that are all inside the ticket alphabet, so each changed
        // ticket still has a valid shape and the refusal must come from the check itself.
        for (QChar replacement : {QLatin1Char('A'), QLatin1Char('z'), QLatin1Char('_')}) {
            if (t[i] == replacement)
                continue;
            QString changed = t;
            changed[i] = replacement;
            SCOPED_TRACE(changed.toStdString());
            // Checked one minute after issue, well inside the lifetime, so expiry cannot be the
            // cause of the refusal.
            EXPECT_FALSE(LauncherTicket::accepts(changed, f.row, f.hash, Issued.addSecs(60)));
        }
    }
}

TEST(LauncherTicket, ServesOnlyTheRowAndPasswordItWasIssuedFor)
{
    const Fixture f;
    const QString t = LauncherTicket::issue(f.row, f.hash, Issued);
    struct Case
    {
        const char* label;
        std::function<void(LauncherEntry&, QString&)> change;
        bool accepted;
    };
    // The year and date are not bound, so one ticket serves a change of working year. The user,
    // company and workstation are bound, and the user is compared with its letter case. Rehashing
    // the same "SEGREDO" gives a different hash text that is refused, so the ticket is tied to the
    // stored hash and not to the password.
    const Case cases[] = {
        {"the same row", [](LauncherEntry&, QString&) {}, true},
        {"another working year and date",
         [](LauncherEntry& r, QString&) {
             r.year = QStringLiteral("2023");
             r.date = QDate(2023, 12, 31);
         },
         true},
        {"another user", [](LauncherEntry& r, QString&) { r.user = QStringLiteral("RUI"); }, false},
        {"the user in other letter case", [](LauncherEntry& r, QString&) { r.user = QStringLiteral("ana"); },
         false},
        {"another company", [](LauncherEntry& r, QString&) { r.company = 2; }, false},
        {"another workstation", [](LauncherEntry& r, QString&) { r.workstation = QStringLiteral("POSTO2"); },
         false},
        {"a password changed since",
         [](LauncherEntry&, QString& h) {
             h = PasswordHash::hash(QStringLiteral("SEGREDO"), PasswordHash::Cost::Minimum);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case changes copies, so every case starts from the fixture's row and hash.
        LauncherEntry row = f.row;
        QString hash = f.hash;
        c.change(row, hash);
        EXPECT_EQ(LauncherTicket::accepts(t, row, hash, Issued), c.accepted);
    }
}

TEST(LauncherTicket, NamesLongerThanTheirColumnsMatchTheirStoredForm)
{
    // The log-in issues for the names as given; the session reads the user back cut to the column.
    Fixture f;
    f.row.workstation = QStringLiteral("POSTO-DE-TRABALHO-DA-CONTABILIDADE");
    f.row.user = QStringLiteral("ADMINISTRADOR");
    const QString t = LauncherTicket::issue(f.row, f.hash, Issued);
    LauncherEntry stored = f.row;
    // Cut as LauncherRow stores them. The ticket issued for the full names must accept the cut
    // ones, so issue and accepts must agree on the cut forms.
    stored.workstation = stored.workstation.left(LauncherRow::WorkstationWidth);
    stored.user = stored.user.left(LauncherRow::UserWidth);
    EXPECT_TRUE(LauncherTicket::accepts(t, stored, f.hash, Issued));
}

TEST(LauncherTicket, WhatCanBeATicket)
{
    const Fixture f;
    // A real ticket is accepted; the others fail: the empty text, a short password, a 15-character
    // text with '$' and '=', 16 letters, and 15 characters holding 'É' or a space.
    const struct
    {
        QString text;
        bool ticket;
    } cases[] = {
        {LauncherTicket::issue(f.row, f.hash, Issued), true},
        {QString(), false},
        {QStringLiteral("SEGREDO"), false},
        {QStringLiteral("$argon2id$v=19$"), false},
        {QStringLiteral("ABCDEFGHIJKLMNOP"), false},
        {QStringLiteral("ABCDEFGHIJKLMNÉ"), false},
        {QStringLiteral("ABCDEFGHIJKLM N"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(LauncherTicket::looksLikeTicket(c.text), c.ticket);
        if (!c.ticket) {
            // Any text without a ticket's shape is also refused by accepts(), so a plain password
            // left in the row never opens a session.
            EXPECT_FALSE(LauncherTicket::accepts(c.text, f.row, f.hash, Issued));
        }
    }
}

} // namespace
