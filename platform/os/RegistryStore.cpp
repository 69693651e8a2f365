/*
 * Stores named text values as name=value lines under one section of a file in the user's
 * configuration folder. open() must succeed first: until then read() returns nothing and write()
 * returns false. Both load the file again on each call, so there is no cached copy to go stale.
 * Values pass through Escape on the way in and Unescape on the way out; names are written as
 * given.
 */
#include "platform/os/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace zq {
namespace {

// Values may hold any text; a backslash, carriage return and line feed are escaped so
// that one value stays on one line.
QString Escape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// Reads in one pass, so an escaped backslash is used up before the next letter is looked at:
// C:\\new gives C:\new, where separate replacements could find a line feed in it. A lone backslash
// at the end is kept; before a letter other than n or r it is dropped.
QString Unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        out += next == QLatin1Char('n') ? QChar(u'\n') : next == QLatin1Char('r') ? QChar(u'\r') : next;
    }
    return out;
}

// The lines of the file; false when it cannot be read.
bool ReadLines(const QString& path, QStringList* lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Accepts files with Windows line ends. A carriage return belonging to a value is stored
    // escaped and is not lost here.
    for (QString& line : *lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return true;
}

} // namespace

const QString RegistryStore::Key = QStringLiteral("SOFTWARE\\ZQSOFTWARE");

QString RegistryStore::FilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("zqroom/registry.ini"));
}

bool RegistryStore::open()
{
    path_ = FilePath();
    // Cleared first, so that each early return below leaves the store closed, even if it was open
    // before.
    open_ = false;
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    if (!info.exists()) {
        QSaveFile file(path_);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("[%1]\n").arg(Key).toUtf8());
        if (!file.commit())
            return false;
    }
    // Like a registry key opened for writing: a file we may not change is no key.
    const QFileInfo now(path_);
    // A new QFileInfo is used because the earlier one may have cached that the file was missing.
    // The folder must be writable too, since QSaveFile creates its temporary file there.
    open_ = now.isReadable() && now.isWritable() && QFileInfo(now.absolutePath()).isWritable();
    return open_;
}

// An unopened store, an unreadable file and a missing name all give a null string.
QString RegistryStore::read(const QString& name) const
{
    QStringList lines;
    if (!open_ || !ReadLines(path_, &lines))
        return {};
    bool inKey = false;
    // The equals sign is part of the match, so asking for "Port" does not find "PortName=1".
    const QString head = name + QLatin1Char('=');
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inKey = line.mid(1, line.size() - 2) == Key;
            continue;
        }
        if (inKey && line.startsWith(head))
            return Unescape(line.mid(head.size()));
    }
    return {};
}

bool RegistryStore::write(const QString& name, const QString& value)
{
    QStringList lines;
    if (!open_ || !ReadLines(path_, &lines))
        return false;
    // Splitting after the final line feed leaves an empty last item; without this the file would
    // gain a blank line at each write.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString entry = name + QLatin1Char('=') + Escape(value);
    const QString head = name + QLatin1Char('=');
    bool inKey = false;
    qsizetype keyEnd = -1; // the line after the key's last line
    bool replaced = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inKey = line.mid(1, line.size() - 2) == Key;
            if (inKey)
                keyEnd = i + 1;
            continue;
        }
        if (!inKey)
            continue;
        if (line.startsWith(head)) {
            lines[i] = entry;
            replaced = true;
            // Only the first match is replaced, which is also the one read() returns.
            break;
        }
        // Blank lines do not move the insertion point. With the header, a=1, a blank line and
        // another section, keyEnd is 2, so a new entry lands right after a=1.
        if (!line.trimmed().isEmpty())
            keyEnd = i + 1;
    }
    if (!replaced) {
        // The section is absent: its header goes at the end and the entry follows it.
        if (keyEnd < 0) {
            lines << QStringLiteral("[%1]").arg(Key);
            keyEnd = lines.size();
        }
        lines.insert(keyEnd, entry);
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The old file stays in place until commit() swaps in the new one. A failed write makes
    // commit() return false, so its result covers both.
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return file.commit();
}

} // namespace zq
