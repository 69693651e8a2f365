/*
 * Base fixture for tests of TZQQuery. SetUp creates a document table and a detail table in a test
 * database and ties the query to the first through generated update statements. The helpers add
 * rows and read them back past the query, so a test can compare what the query holds with what is
 * stored. A derived class that overrides SetUp has to call this one before it uses the tables or
 * the query.
 */
#pragma once

#include "core/TZQQuery.h"
#include "platform/db/Schema.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

// A document table with a detail table, and a query on it keyed by DOC_RECORD_ID.
class QueryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::Schema::Apply(t.db(), {QStringLiteral(
            "CREATE TABLE ZQ_DOC_TABLE (DOC_RECORD_ID VARCHAR(20) NOT NULL PRIMARY KEY, DOC_ID VARCHAR(20),"
            " DOC_NAME VARCHAR(40), STATUS VARCHAR(10), VERIFY_NAME VARCHAR(20), VERIFY_DATE VARCHAR(20),"
            " FLAG_ON INTEGER, CREATE_NAME VARCHAR(20));"
            "CREATE TABLE ZQ_DOC_LINE_TABLE (LINE_ID VARCHAR(20) NOT NULL PRIMARY KEY, DOC_RECORD_ID VARCHAR(20));")});
        // Generates the write statements from the column list, with DOC_RECORD_ID as the key that
        // finds the row. The query below keeps only a pointer to this object.
        update = zq::UpdateSql::ForTable(QStringLiteral("ZQ_DOC_TABLE"), columns(), {QStringLiteral("DOC_RECORD_ID")});
        q.Name = QStringLiteral("Query");
        q.SetTableName(QStringLiteral("ZQ_DOC_TABLE"));
        q.CachedUpdates = true;
        q.UpdateObject = &update;
        // Month, day and user are fixed so that values derived from them do not depend on the
        // clock or on who runs the test.
        q.WorkMonth = QStringLiteral("200803");
        q.DayStamp = QStringLiteral("20080301");
        q.UserName = QStringLiteral("张三");
        q.WorkDate = QStringLiteral("2008-03-01");
    }

    // Has to match the CREATE TABLE statement in SetUp; a column added there is not written by the
    // query until it is listed here too.
    static QStringList columns()
    {
        return {QStringLiteral("DOC_RECORD_ID"), QStringLiteral("DOC_ID"), QStringLiteral("DOC_NAME"),
                QStringLiteral("STATUS"), QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE"),
                QStringLiteral("FLAG_ON"), QStringLiteral("CREATE_NAME")};
    }

    // Takes the database as an argument so that a row can also be added through another
    // connection. An empty name is bound as a default zq::Value, not as an empty string.
    void addDoc(zq::Database& db, const QString& rid, const QString& id, const QString& status = {},
                const QString& name = {})
    {
        db.Exec(QStringLiteral("INSERT INTO ZQ_DOC_TABLE (DOC_RECORD_ID, DOC_ID, STATUS, DOC_NAME) VALUES (:R, :I, :S, :N)"),
                {{QStringLiteral("R"), rid}, {QStringLiteral("I"), id}, {QStringLiteral("S"), status},
                 {QStringLiteral("N"), name.isEmpty() ? zq::Value() : zq::Value(name)}});
    }
    void addDoc(const QString& rid, const QString& id, const QString& status = {}, const QString& name = {})
    {
        addDoc(t.db(), rid, id, status, name);
    }

    // Asks the database and not the query, so edits that are still cached do not show. The column
    // name is put into the text because an identifier cannot be bound; the key is bound.
    QString stored(const QString& column, const QString& rid)
    {
        return t.db()
            .SelectValue(QStringLiteral("SELECT %1 FROM ZQ_DOC_TABLE WHERE DOC_RECORD_ID = :R").arg(column),
                         {{QStringLiteral("R"), rid}})
            .toString();
    }
    qint64 count(const QString& table)
    {
        return t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    // Members are destroyed in reverse order: the query goes first, then the update statements it
    // points to, and the database last. Keep this order.
    zqtest::TestDatabase t;
    zq::UpdateSql update;
    TZQQuery q;
};
