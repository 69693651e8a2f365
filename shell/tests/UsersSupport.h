#pragma once

// Helpers of the enrolment, users and password tests: typing as a user would, users and
// rights rows, and tables that refuse writes (to see failures handled).

#include "platform/db/Database.h"
#include "shell/PasswordRule.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDate>
#include <QInputMethodEvent>
#include <QTest>

namespace userstest {

// ASCII on the keyboard, anything else through the input method.
inline void typeText(QWidget* input, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128 && ch.unicode() >= 32) {
            QTest::keyClick(input, char(ch.unicode()));
            continue;
        }
        QInputMethodEvent event;
        event.setCommitString(QString(ch));
        QApplication::sendEvent(input, &event);
    }
}

inline void addUser(zq::Database& db, const QString& id, const QString& name, const QString& password,
                    bool admin = false)
{
    db.Exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                           "VALUES (:USE_ID, :USE_NAME, :USE_PASSWORD, :SYS_USER, :STOP_RIGHT)"),
            {{QStringLiteral("USE_ID"), id},
             {QStringLiteral("USE_NAME"), name},
             {QStringLiteral("USE_PASSWORD"), PasswordStoredForm(password)},
             {QStringLiteral("SYS_USER"), admin ? QStringLiteral("是") : QStringLiteral("否")},
             {QStringLiteral("STOP_RIGHT"), QStringLiteral("有效")}});
}

inline qint64 count(zq::Database& db, const QString& table, const QString& where = {}, const zq::Params& p = {})
{
    return db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where), p).toInt();
}

inline QString right(zq::Database& db, const QString& user, int group, int program, const QString& column)
{
    zq::Params p;
    p.ParamByName(QStringLiteral("U")).SetAsString(user);
    p.ParamByName(QStringLiteral("G")).SetAsInteger(group);
    p.ParamByName(QStringLiteral("P")).SetAsInteger(program);
    return db.SelectValue(QStringLiteral("SELECT %1 FROM SYS_RIGHT_TABLE WHERE USE_ID = :U AND COMPOSE_ID = :G AND PROGRAM_ID = :P").arg(column), p)
        .toString();
}

// From now on every write of that kind into the table fails (abort) or, for "skip", is
// silently passed over so that it changes no row. With `when` (a condition over NEW) only
// the rows that meet it.
inline void refuseWrites(zq::Database& db, const QString& table, const QString& event, bool skip = false,
                         const QString& when = {})
{
    const QString name = QStringLiteral("refuse_") + table.toLower() + QLatin1Char('_') + event.toLower();
    const QString condition = when.isEmpty() ? QString() : QStringLiteral(" WHEN (%1)").arg(when);
    if (db.dialect() == zq::Dialect::Sqlite) {
        db.ExecRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3%5 BEGIN SELECT RAISE(%4); END")
                       .arg(name, event, table, skip ? QStringLiteral("IGNORE") : QStringLiteral("ABORT, 'refused'"), condition));
        return;
    }
    db.ExecRaw(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN %2 END $$ LANGUAGE plpgsql")
                   .arg(name, skip ? QStringLiteral("RETURN NULL;") : QStringLiteral("RAISE EXCEPTION 'refused';")));
    db.ExecRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW%4 EXECUTE FUNCTION %1()").arg(name, event, table, condition));
}

// Takes back what refuseWrites put on the table for that kind of write.
inline void allowWrites(zq::Database& db, const QString& table, const QString& event)
{
    const QString name = QStringLiteral("refuse_") + table.toLower() + QLatin1Char('_') + event.toLower();
    if (db.dialect() == zq::Dialect::Sqlite) {
        db.ExecRaw(QStringLiteral("DROP TRIGGER %1").arg(name));
        return;
    }
    db.ExecRaw(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table));
    db.ExecRaw(QStringLiteral("DROP FUNCTION %1()").arg(name));
}

} // namespace userstest
