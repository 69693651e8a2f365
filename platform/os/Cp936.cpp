#include "platform/os/Cp936.h"

#include <iconv.h>

namespace zq {

namespace {

// Converts all of `in` or nothing: a character the target lacks, or a broken
// sequence in the source, fails the whole conversion.
bool Convert(const char* to, const char* from, const QByteArray& in, QByteArray& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) && srcLeft == 0;
    // Flush any shift state; neither encoding has one, but the call is cheap.
    ok = ok && iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
    iconv_close(cd);
    if (!ok)
        return false;
    out.resize(out.size() - qsizetype(dstLeft));
    return true;
}

} // namespace

QByteArray ToCp936(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    if (Convert("CP936", "UTF-8", utf8, out) || Convert("GB18030", "UTF-8", utf8, out))
        return out;
    return utf8;
}

QString FromCp936(const QByteArray& bytes)
{
    QByteArray out;
    if (Convert("UTF-8", "CP936", bytes, out) || Convert("UTF-8", "GB18030", bytes, out))
        return QString::fromUtf8(out);
    return QString::fromLatin1(bytes);
}

} // namespace zq
