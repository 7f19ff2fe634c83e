#pragma once
#include <QString>

namespace pm {

// Passwords are kept as Argon2id hash strings and checked in the program, never in SQL.
// A stored value that is not a hash is a password kept in the clear by an older database.

// An Argon2id hash string ("$argon2id$...") of the password.
QString HashPassword(const QString& password);

bool IsPasswordHash(const QString& stored);

// Whether the typed password matches the stored value. An empty stored value is matched by an
// empty password only (an operator whose password was never set). needsRehash is set when the
// match should be stored again as a fresh hash: a clear value, or a hash of older strength.
bool VerifyPassword(const QString& typed, const QString& stored, bool* needsRehash = nullptr);

} // namespace pm
