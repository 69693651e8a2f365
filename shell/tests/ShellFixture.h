/*
 * Inserts the user, group, program and right rows a shell test needs, with the values bound as
 * parameters. AddGroup and AddProgram first delete rows that hold the same number or name, so they
 * also work on a database with its install rows; AddUser and Grant only insert.
 */
#pragma once

#include "platform/db/Database.h"
#include "shell/PasswordRule.h"

#include <QString>

// Rows of the user and rights tables for the shell's tests.
namespace shelltest {

inline void AddUser(zq::Database& db, const QString& id, const QString& name, const QString& password, bool admin = false,
                    bool active = true)
{
    // The password is turned into its stored form first, so the row never holds the plain text.
    // STOP_RIGHT reads 有效 for an active user and 停用 for a stopped one.
    db.Exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                           "VALUES (:ID, :NAME, :PASSWORD, :ADMIN, :STOP)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("NAME"), name},
             {QStringLiteral("PASSWORD"), PasswordStoredForm(password)},
             {QStringLiteral("ADMIN"), admin ? QStringLiteral("是") : QStringLiteral("否")},
             {QStringLiteral("STOP"), active ? QStringLiteral("有效") : QStringLiteral("停用")}});
}

// The install rows hold the real groups and programs; a test's own row takes the place of
// the installed one of that number or name.
inline void AddGroup(zq::Database& db, int group, const QString& name)
{
    // One call can remove two rows: the one with this number and another one with this name.
    db.Exec(QStringLiteral("DELETE FROM SYS_COMPOSE_TABLE WHERE COMPOSE_ID = :ID OR COMPOSE_NAME = :NAME"),
            {{QStringLiteral("ID"), group}, {QStringLiteral("NAME"), name}});
    db.Exec(QStringLiteral("INSERT INTO SYS_COMPOSE_TABLE (COMPOSE_ID, COMPOSE_NAME) VALUES (:ID, :NAME)"),
            {{QStringLiteral("ID"), group}, {QStringLiteral("NAME"), name}});
}

inline void AddProgram(zq::Database& db, int group, int program, const QString& name)
{
    // The number counts only within its group, but the name is matched across all groups.
    db.Exec(QStringLiteral("DELETE FROM SYS_PROGRAM_TABLE WHERE (COMPOSE_ID = :G AND PROGRAM_ID = :P) OR PROGRAM_NAME = :NAME"),
            {{QStringLiteral("G"), group}, {QStringLiteral("P"), program}, {QStringLiteral("NAME"), name}});
    db.Exec(QStringLiteral("INSERT INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME) VALUES (:G, :P, :NAME)"),
            {{QStringLiteral("G"), group}, {QStringLiteral("P"), program}, {QStringLiteral("NAME"), name}});
}

inline void Grant(zq::Database& db, const QString& user, int group, int program, bool browse)
{
    // A browse of false still writes a row, holding 否, which is not the same as having no row.
    db.Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES (:U, :G, :P, :B)"),
            {{QStringLiteral("U"), user},
             {QStringLiteral("G"), group},
             {QStringLiteral("P"), program},
             {QStringLiteral("B"), browse ? QStringLiteral("是") : QStringLiteral("否")}});
}

} // namespace shelltest
