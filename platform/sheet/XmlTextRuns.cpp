#include "platform/sheet/XmlTextRuns.h"

#include <cstring>

namespace zq::sheet_detail {

namespace {

// Where the `keep`th character after `from` ends, or `to` when the run is no longer.
qsizetype CutPosition(const char* d, qsizetype from, qsizetype to, qsizetype keep)
{
    qsizetype characters = 0;
    for (qsizetype i = from; i < to;) {
        if (characters == keep) return i;
        ++characters;
        if (d[i] == '&') {
            const void* semicolon = std::memchr(d + i, ';', size_t(to - i));
            i = semicolon ? static_cast<const char*>(semicolon) - d + 1 : i + 1;
            continue;
        }
        // Past the continuation bytes of a UTF-8 sequence.
        ++i;
        while (i < to && (static_cast<unsigned char>(d[i]) & 0xC0) == 0x80) ++i;
    }
    return to;
}

qsizetype Find(const QByteArray& xml, const char* what, qsizetype from)
{
    const qsizetype at = xml.indexOf(what, from);
    return at < 0 ? xml.size() : at;
}

// The end of a tag that starts at `from` (after its '>'): quoted attribute values may
// hold a '>'.
qsizetype TagEnd(const char* d, qsizetype from, qsizetype n)
{
    char quote = 0;
    for (qsizetype i = from + 1; i < n; ++i) {
        if (quote) {
            if (d[i] == quote) quote = 0;
        } else if (d[i] == '"' || d[i] == '\'') {
            quote = d[i];
        } else if (d[i] == '>') {
            return i + 1;
        }
    }
    return n;
}

} // namespace

void CapTextRuns(QByteArray& xml, qsizetype keep)
{
    const qsizetype n = xml.size();
    char* d = xml.data();
    qsizetype r = 0, w = 0;
    // Bytes [from, to) stay: moved down over what was cut before them.
    auto keepBytes = [&](qsizetype from, qsizetype to) {
        if (w != from) std::memmove(d + w, d + from, size_t(to - from));
        w += to - from;
    };
    // A run [from, to) closed by `close` (of `closeLength` bytes) at `to`.
    auto keepRun = [&](qsizetype from, qsizetype to, qsizetype closeLength) {
        keepBytes(from, CutPosition(d, from, to, keep));
        keepBytes(to, qMin(n, to + closeLength));
        r = qMin(n, to + closeLength);
    };
    while (r < n) {
        if (d[r] != '<') {
            const void* lt = std::memchr(d + r, '<', size_t(n - r));
            const qsizetype to = lt ? static_cast<const char*>(lt) - d : n;
            keepRun(r, to, 0);
        } else if (n - r >= 9 && std::memcmp(d + r, "<![CDATA[", 9) == 0) {
            keepBytes(r, r + 9);
            keepRun(r + 9, Find(xml, "]]>", r + 9), 3);
        } else if (n - r >= 4 && std::memcmp(d + r, "<!--", 4) == 0) {
            keepBytes(r, r + 4);
            keepRun(r + 4, Find(xml, "-->", r + 4), 3);
        } else {
            const qsizetype end = TagEnd(d, r, n);
            keepBytes(r, end);
            r = end;
        }
    }
    if (w < n) {
        xml.truncate(w);
        xml.squeeze();
    }
}

} // namespace zq::sheet_detail
