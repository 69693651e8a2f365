/*
 * Turns the exception of a failed write into a sentence for the clerk, or into empty text when
 * there is nothing particular to say. ExplainRefusedWrite looks for a NUL in the texts first, then
 * for a lost connection or another writer, and only then asks the database for column widths or
 * its read-only details. The caller passes the texts it wrote, so that the sentence can name the
 * input by its caption.
 */
#include "core/RefusedWrite.h"

#include "core/SaveTexts.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/SqlText.h"

#include <QDir>
#include <QRegularExpression>

namespace {

QString LabelOf(const std::vector<TWrittenText>& written, const QString& column)
{
    for (const TWrittenText& w : written)
        if (w.Column.compare(column, Qt::CaseInsensitive) == 0 && !w.Label.isEmpty()) return w.Label;
    return column.toUpper();
}

// The column of `table` whose width check a refusal names ("zqsize_<table>_<column>").
QString WidthCheckColumn(const zq::DbError& e, const QString& table)
{
    static const QRegularExpression check(QStringLiteral("zqsize_([A-Za-z0-9_]+)"), QRegularExpression::CaseInsensitiveOption);
    // Table and column names may both hold underscores, so the pattern takes them together and the
    // known table name is cut off: for table ROOM_TABLE, "zqsize_room_table_name" gives NAME. With
    // no match the name is empty, fails the prefix test and gives an empty column.
    const QString name = check.match(e.nativeText()).captured(1);
    const QString prefix = table + QLatin1Char('_');
    if (!name.startsWith(prefix, Qt::CaseInsensitive)) return {};
    return name.mid(prefix.size()).toUpper();
}

} // namespace

bool IsConnectionLost(const std::exception& error)
{
    // The pointer form of dynamic_cast gives null for another exception type instead of throwing.
    const auto* e = dynamic_cast<const zq::DbError*>(&error);
    return e && e->kind() == zq::DbErrorKind::ConnectionLost;
}

QString WriteFailureText(const std::exception& error, const QString& general)
{
    const auto* e = dynamic_cast<const zq::DbError*>(&error);
    // Errors that do not come from the database keep the caller's own message.
    if (!e) return general;
    if (e->kind() == zq::DbErrorKind::ConnectionLost) return LostConnectionText;
    if (e->kind() == zq::DbErrorKind::Locked) return OtherWriterText;
    return general;
}

QString ReadOnlyDatabaseText(const zq::Database& db)
{
    const zq::AliasConfig& c = db.Config();
    if (c.isPostgres())
        return QStringLiteral("数据库服务器%1:%2上的数据库%3是只读的,数据不能保存").arg(c.host).arg(c.port).arg(c.database);
    return QStringLiteral("数据库文件%1是只读的,数据不能保存")
        .arg(QDir::toNativeSeparators(QDir(c.path).filePath(QStringLiteral("ZQRoom.db"))));
}

QString ExplainRefusedWrite(zq::Database& db, const std::exception& error, const QString& table,
                            const std::vector<TWrittenText>& written)
{
    if (dynamic_cast<const zq::ConvertError*>(&error)) {
        for (const TWrittenText& w : written)
            if (w.Text.contains(QChar(0))) return w.Label + QStringLiteral("里有无效的字符(NUL),数据不能保存");
        return {};
    }
    const auto* e = dynamic_cast<const zq::DbError*>(&error);
    if (!e) return {};
    // Nothing more is asked of a server that is gone, nor of a database another writer holds.
    if (const QString why = WriteFailureText(*e, {}); !why.isEmpty()) return why;
    // Reading the columns can throw too; such a second error must not replace the one being
    // explained.
    try {
        if (e->kind() == zq::DbErrorKind::ValueTooLarge) {
            // The width check names its column; a server that measures the text itself
            // first names none, and the written text wider than its column tells.
            QString column = WidthCheckColumn(*e, table);
            const QList<zq::TableColumn> columns = db.Columns(table);
            // Gives 0 for a column the table does not list, which the tests below treat as no
            // known width.
            auto sizeOf = [&](const QString& name) {
                for (const zq::TableColumn& c : columns)
                    if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.size;
                return 0;
            };
            // Does nothing when the check named a column. Otherwise the first text that is too
            // wide decides: eleven Chinese characters measure 22 and exceed a size of 20. Once
            // column is set, the later texts are passed over.
            for (const TWrittenText& w : written)
                if (column.isEmpty() && sizeOf(w.Column) > 0 && zq::Cp936Width(w.Text) > sizeOf(w.Column)) column = w.Column;
            // Without a column and its width the sentence cannot be filled in, so the caller's
            // general message is left to stand.
            if (column.isEmpty() || sizeOf(column) <= 0) return {};
            return QStringLiteral("%1最多只能输入%2个字符(一个汉字算两个字符),数据不能保存").arg(LabelOf(written, column)).arg(sizeOf(column));
        }
        if (e->kind() == zq::DbErrorKind::ReadOnly) return ReadOnlyDatabaseText(db);
    } catch (const std::exception&) {
        // The database cannot even say that much: the general message stands.
    }
    return {};
}
