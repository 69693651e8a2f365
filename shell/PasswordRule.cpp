#include "shell/PasswordRule.h"

#include <QRandomGenerator>

#include <openssl/evp.h>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;
// A stored count far above ours is a damaged or hostile row, not a reason to hang.
constexpr int kMaxIterations = 10000000;

// libcrypto's PBKDF2 keeps the HMAC pads between rounds: a 600,000-round check takes a
// fraction of a second where a generic HMAC per round would take several.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray pass = password.trimmed().toUtf8();
    QByteArray out(kDigestBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kDigestBytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};
    return out;
}

// The iteration count of a stored form, or 0 when it is not one of ours.
int iterationsOf(const QStringList& parts)
{
    if (parts.size() != 4 || parts[0] != kScheme) return 0;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    return ok && iterations >= 1 && iterations <= kMaxIterations ? iterations : 0;
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString PasswordStoredForm(const QString& password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray digest = derive(password, salt, PasswordIterations);
    return kScheme + u'$' + QString::number(PasswordIterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$' +
           QString::fromLatin1(digest.toBase64());
}

bool PasswordMatches(const QString& typed, const QString& stored)
{
    const QStringList parts = stored.trimmed().split(u'$');
    const int iterations = iterationsOf(parts);
    if (iterations == 0) return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto digest = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !digest || salt.decoded.isEmpty() || digest.decoded.size() != kDigestBytes) return false;
    const QByteArray derived = derive(typed, salt.decoded, iterations);
    return !derived.isEmpty() && sameBytes(derived, digest.decoded);
}

bool PasswordNeedsRehash(const QString& stored)
{
    return iterationsOf(stored.trimmed().split(u'$')) < PasswordIterations;
}
