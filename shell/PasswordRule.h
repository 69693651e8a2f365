#pragma once

#include <QString>

// The stored form of a user's password in USE_PASSWORD: a salted PBKDF2-HMAC-SHA256 hash,
// never the password. Both functions take the password with leading and trailing blanks
// removed, as every password input of the system does.

// Rounds of a new stored form: at least today's guidance for PBKDF2-HMAC-SHA256. The count
// is part of the stored text, so older forms keep working until they are replaced.
inline constexpr int PasswordIterations = 600000;

// A fresh random salt per call: two users with the same password store different texts.
// The text is "pbkdf2-sha256$<iterations>$<salt, base64>$<digest, base64>" (under 200
// characters, the column's width).
QString PasswordStoredForm(const QString& password);

// True when the typed password hashes, under the stored salt and iteration count, to the
// stored digest; the digests are compared in constant time. A stored text that is not of
// the form above (empty, damaged) never matches.
bool PasswordMatches(const QString& typed, const QString& stored);

// True when a stored form (one that matched) was made with fewer rounds than a new one
// would be: the logon then stores a new form of the password it just checked.
bool PasswordNeedsRehash(const QString& stored);
