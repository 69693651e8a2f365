#include "platform/os/Cp936.h"

#include <iconv.h>

namespace zq {

namespace {

// One conversion descriptor per direction and thread, opened once: opening one costs far
// more than converting a cell's text.
class Descriptor {
public:
    Descriptor(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Descriptor()
    {
        if (cd_ != iconv_t(-1))
            iconv_close(cd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

iconv_t DescriptorFor(const char* to, const char* from)
{
    thread_local Descriptor toCp936("CP936", "UTF-8"), toGb18030("GB18030", "UTF-8"), fromCp936("UTF-8", "CP936"),
        fromGb18030("UTF-8", "GB18030");
    const bool fromUtf8 = qstrcmp(from, "UTF-8") == 0;
    const bool gb = qstrcmp(fromUtf8 ? to : from, "GB18030") == 0;
    if (fromUtf8)
        return gb ? toGb18030.get() : toCp936.get();
    return gb ? fromGb18030.get() : fromCp936.get();
}

// Both encodings write ASCII as it is.
bool IsAscii(const QByteArray& bytes)
{
    for (char c : bytes)
        if (quint8(c) >= 0x80)
            return false;
    return true;
}

// Converts all of `in` or nothing: a character the target lacks, or a broken
// sequence in the source, fails the whole conversion.
bool Convert(const char* to, const char* from, const QByteArray& in, QByteArray& out)
{
    iconv_t cd = DescriptorFor(to, from);
    if (cd == iconv_t(-1))
        return false;
    // A conversion that failed before may have left a shift state behind.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) && srcLeft == 0;
    // Flush any shift state; neither encoding has one, but the call is cheap.
    ok = ok && iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
    if (!ok)
        return false;
    out.resize(out.size() - qsizetype(dstLeft));
    return true;
}

} // namespace

QByteArray ToCp936(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (IsAscii(utf8))
        return utf8;
    QByteArray out;
    if (Convert("CP936", "UTF-8", utf8, out) || Convert("GB18030", "UTF-8", utf8, out))
        return out;
    return utf8;
}

QString FromCp936(const QByteArray& bytes)
{
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
    QByteArray out;
    if (Convert("UTF-8", "CP936", bytes, out) || Convert("UTF-8", "GB18030", bytes, out))
        return QString::fromUtf8(out);
    return QString::fromLatin1(bytes);
}

} // namespace zq
