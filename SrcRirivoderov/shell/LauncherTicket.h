// The single-use ticket the launcher's log-in leaves in its row in place of the password typed there.
#pragma once

#include "SrcRirivoderov/shell/LauncherRow.h"

#include <QDateTime>
#include <QString>

// A ticket is 15 characters of [A-Za-z0-9_-]: the minute it was issued (5), random characters from the
// system's cryptographic source (4) and an authenticator (6) over both, the application, the row's
// workstation, user and company, keyed by the user's stored password hash. So a ticket cannot be made or
// altered without that hash, does not serve another row or user, and dies with a change of password.
namespace LauncherTicket {

inline constexpr int Length = LauncherRow::PasswordWidth;
// How long after its issue a ticket still opens a session.
inline constexpr qint64 LifetimeSeconds = 12 * 60 * 60;

// A new ticket for the row's workstation, user and company, issued at now. Empty only when the
// cryptographic library cannot start.
QString issue(const LauncherEntry& row, const QString& storedHash, const QDateTime& now);

// Whether ticket was issued for this row and stored hash, no later than now and less than LifetimeSeconds
// before it.
bool accepts(const QString& ticket, const LauncherEntry& row, const QString& storedHash,
             const QDateTime& now);

// Whether text has a ticket's length and characters (a password typed into the row by an older launcher has
// not, mostly; accepts() decides).
bool looksLikeTicket(const QString& text);

} // namespace LauncherTicket
