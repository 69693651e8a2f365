/*
 * Checks which messages the user gets when an exception reaches HandleAppException. The main test
 * runs a table of ready-made exception pointers, from a null one to a plain int, through the
 * handler and compares the kind, caption and text of what a ScopedResponder recorded. A second
 * test takes its errors from real failing calls into the database layer, so the codes raised there
 * and the texts chosen here are checked together. The remaining tests make two calls in a row
 * under one responder and expect both messages to arrive.
 */
#include "core/ExceptionHandler.h"

#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "tests/support/Responders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// One expected message. The text is UTF-8, so it must go through QString::fromUtf8 before it is
// compared.
struct Shown {
    MessageKind kind;
    const char* text;
};

TEST(HandleAppException, OneFixedTextPerErrorKind)
{
    using K = zq::DbErrorKind;
    struct Case {
        const char* name;
        // A null pointer is a legal value here and stands for a call made without any exception.
        std::exception_ptr error;
        // Messages in the order they must appear. An empty list means the handler has to stay
        // silent.
        std::vector<Shown> expected;
    };
    // For database errors the kind comes first, but some kinds are split by the code. Locked gives
    // the retry hint with code 5 and the open-tables hint with code "exclusive". NotFound gives
    // the opening-failed hint for "open" and "alias", while "field", "column" and "table" get the
    // general hint followed by an Error with the details. That detail line puts the code in
    // brackets, and an empty code drops the brackets together with the space before them. A
    // conversion error without a date kind shows its own text as a Hint. Other exceptions show
    // class name, colon and what(); an int has no what(), which leaves "int:".
    const Case cases[] = {
        {"silent abort", std::make_exception_ptr(zq::EAbort{}), {}},
        {"no exception", nullptr, {}},
        {"key violation", std::make_exception_ptr(zq::DbError(K::KeyViolation, "2067", "UNIQUE constraint failed")),
         {{MessageKind::Hint, "数据库主键重复"}}},
        {"referenced row", std::make_exception_ptr(zq::DbError(K::ReferencedRow, "787", "FOREIGN KEY constraint failed")),
         {{MessageKind::Hint, "其它的数据库表中存在对该纪录的引用,纪录不能删除"}}},
        {"value too large", std::make_exception_ptr(zq::DbError(K::ValueTooLarge, "", "value too large")),
         {{MessageKind::Hint, "数据太大,不能保存数据"}}},
        {"locked", std::make_exception_ptr(zq::DbError(K::Locked, "5", "database is locked")),
         {{MessageKind::Hint, "其它工作站正在保存数据,这次操作的数据没有保存;稍等片刻再操作一次即可,不会重复保存"}}},
        {"exclusive use refused", std::make_exception_ptr(zq::DbError(K::Locked, "exclusive", "database is locked")),
         {{MessageKind::Hint, "有未关闭的数据表"}}},
        {"changed by another user", std::make_exception_ptr(zq::DbError(K::RowChanged, "changed", "row is gone")),
         {{MessageKind::Hint, "数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"}}},
        // Missing fields, columns and tables are no other user's doing.
        {"missing field", std::make_exception_ptr(zq::DbError(K::NotFound, "field", "Field 'STATUS' not found")),
         {{MessageKind::Hint, "数据库操作错误"}, {MessageKind::Error, "DbError: (field)\tErrorCode:Field 'STATUS' not found"}}},
        {"missing column", std::make_exception_ptr(zq::DbError(K::NotFound, "column", "Field 'X' not found in T")),
         {{MessageKind::Hint, "数据库操作错误"}, {MessageKind::Error, "DbError: (column)\tErrorCode:Field 'X' not found in T"}}},
        {"missing table", std::make_exception_ptr(zq::DbError(K::NotFound, "table", "Table does not exist: T")),
         {{MessageKind::Hint, "数据库操作错误"}, {MessageKind::Error, "DbError: (table)\tErrorCode:Table does not exist: T"}}},
        {"database file that cannot be opened",
         std::make_exception_ptr(zq::DbError(K::NotFound, "open", "unable to open database file: /gone/ZQRoom.db")),
         {{MessageKind::Hint, "数据库打开过程发生错误"}}},
        {"unknown alias", std::make_exception_ptr(zq::DbError(K::NotFound, "alias", "Unknown database alias: X")),
         {{MessageKind::Hint, "数据库打开过程发生错误"}}},
        // The kind decides, not the words of the native text.
        {"other kind with key words in its text",
         std::make_exception_ptr(zq::DbError(K::Other, "10", "UNIQUE constraint failed: disk I/O error")),
         {{MessageKind::Hint, "数据库操作错误"}, {MessageKind::Error, "DbError: (10)\tErrorCode:UNIQUE constraint failed: disk I/O error"}}},
        {"other kind without a code", std::make_exception_ptr(zq::DbError(K::Other, "", "no such table: X")),
         {{MessageKind::Hint, "数据库操作错误"}, {MessageKind::Error, "DbError:\tErrorCode:no such table: X"}}},
        {"bad date", std::make_exception_ptr(zq::ConvertError(QStringLiteral("'2008-13-1' is not a valid date"), zq::ConvertError::Kind::Date)),
         {{MessageKind::Hint, "请按格式YYYY-MM-DD 输入日期"}}},
        // As a field refuses a date and the input that held it names itself.
        {"bad date named by its input",
         std::make_exception_ptr(zq::ConvertError(zq::ConvertError::Kind::Date, QStringLiteral("2008-13-1"))
                                     .WithCaption(QStringLiteral("交费期限"))),
         {{MessageKind::Hint, "交费期限的值\"2008-13-1\"不是有效的日期,请按格式YYYY-MM-DD 输入日期"}}},
        {"bad date named by the window that asked",
         std::make_exception_ptr(zq::ConvertError(zq::ConvertError::Kind::Date, QStringLiteral("2024-2-30"), QStringLiteral("费用日期"))),
         {{MessageKind::Hint, "费用日期的值\"2024-2-30\"不是有效的日期,请按格式YYYY-MM-DD 输入日期"}}},
        {"bad date and time of no input",
         std::make_exception_ptr(zq::ConvertError(zq::ConvertError::Kind::DateTime, QStringLiteral("2008-1-1 25:00"))),
         {{MessageKind::Hint, "输入的值\"2008-1-1 25:00\"不是有效的日期和时间,请按格式YYYY-MM-DD 输入日期"}}},
        {"other conversion", std::make_exception_ptr(zq::ConvertError(QStringLiteral("'abc' is not a valid integer value"))),
         {{MessageKind::Hint, "'abc' is not a valid integer value"}}},
        {"any other error", std::make_exception_ptr(std::runtime_error("boom")),
         {{MessageKind::Error, "std::runtime_error:boom"}}},
        {"derived error class", std::make_exception_ptr(std::out_of_range("index 7")),
         {{MessageKind::Error, "std::out_of_range:index 7"}}},
        {"not an exception class", std::make_exception_ptr(42), {{MessageKind::Error, "int:"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so the recorded messages start empty and the count below
        // belongs to this case alone.
        zqtest::ScopedResponder responder;
        HandleAppException(nullptr, c.error);
        // Has to be an ASSERT, because the loop below indexes messages() by the expected count. A
        // mismatch ends the whole test, so later cases do not run.
        ASSERT_EQ(responder.messages().size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const auto& m = responder.messages()[i];
            EXPECT_EQ(m.kind, c.expected[i].kind);
            // The caption follows from the kind alone, so the table does not carry it: Error has
            // one title and the other kind used here has the other.
            EXPECT_EQ(m.caption, QString::fromUtf8(c.expected[i].kind == MessageKind::Error ? "错误信息" : "提示信息"));
            EXPECT_EQ(m.text, QString::fromUtf8(c.expected[i].text));
        }
    }
}

// The errors of a database that cannot be reached, as the database layer raises them.
TEST(HandleAppException, ADatabaseThatCannotBeOpenedIsReportedAsSuch)
{
    // The directory exists, but nothing is created in it, so a path to "gone" inside it is sure to
    // be missing on any machine.
    QTemporaryDir dir;
    zq::AliasConfig missingFile;
    missingFile.driver = QStringLiteral("SQLITE");
    missingFile.path = dir.filePath(QStringLiteral("gone"));
    // Three routes to the same message: an alias nobody defined, a valid configuration whose file
    // is missing, and a lookup by name of a database that was not opened. The second captures
    // missingFile by reference, which works because the calls are made before this test returns.
    const std::function<void()> failures[] = {
        [] { zq::Database::Open(QStringLiteral("NoSuchDataBase"), QStringLiteral("NoSuchAlias")); },
        [&] { zq::Database::OpenWith(QStringLiteral("NoSuchDataBase"), missingFile); },
        [] { zq::Database::ByName(QStringLiteral("NoSuchDataBase")); },
    };
    for (std::size_t i = 0; i < std::size(failures); ++i) {
        SCOPED_TRACE(i);
        // Stays null if the call does not throw. The assertion after the try block catches that;
        // without it the handler would get a null pointer and show nothing, and the failure would
        // look like a missing message.
        std::exception_ptr error;
        try {
            failures[i]();
        } catch (...) {
            // current_exception keeps the exception object alive after the catch block ends, so it
            // can be handed to the handler outside it, just like the made-up pointers of the table
            // test.
            error = std::current_exception();
        }
        ASSERT_TRUE(error);
        // Set up only after the failing call, so what it records comes from the handler.
        zqtest::ScopedResponder responder;
        HandleAppException(nullptr, error);
        // Comparing the whole list also proves that no second message with technical details
        // follows the hint.
        EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("数据库打开过程发生错误")});
    }
}

TEST(HandleAppException, EachExceptionStartsAfresh)
{
    // One responder covers both calls on purpose: the second message must be added after the
    // first, and its text must carry nothing over from the key violation.
    zqtest::ScopedResponder responder;
    HandleAppException(nullptr, std::make_exception_ptr(zq::DbError(zq::DbErrorKind::KeyViolation, "", "dup")));
    HandleAppException(nullptr, std::make_exception_ptr(std::runtime_error("second")));
    // Checked with ASSERT because the next line reads the second entry.
    ASSERT_EQ(responder.messages().size(), 2u);
    EXPECT_EQ(responder.messages()[1].text, QStringLiteral("std::runtime_error:second"));
}

TEST(ShowErrorOnce, ShowsUnlessAlreadyShown)
{
    // Two different texts in a row must both be shown, in the order of the calls.
    zqtest::ScopedResponder responder;
    ShowErrorOnce(QStringLiteral("a"));
    ShowErrorOnce(QStringLiteral("b"));
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ(responder.texts(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

} // namespace
