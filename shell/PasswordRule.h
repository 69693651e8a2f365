#pragma once

#include <QString>

// The stored form of a user's password in USE_PASSWORD: a salted PBKDF2-HMAC-SHA256 hash,
// never the password. Both functions take the password with leading and trailing blanks
// removed, as every password input of the system does.

// A fresh random salt per call: two users with the same password store different texts.
// The text is "pbkdf2-sha256$<iterations>$<salt, base64>$<digest, base64>" (under 200
// characters, the column's width).
QString PasswordStoredForm(const QString& password);

// True when the typed password hashes, under the stored salt and iteration count, to the
// stored digest; the digests are compared in constant time. A stored text that is not of
// the form above (empty, damaged) never matches.
bool PasswordMatches(const QString& typed, const QString& stored);
