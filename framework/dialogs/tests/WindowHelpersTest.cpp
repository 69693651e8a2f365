/*
 * Tests three helpers that work on windows and grids: the footer value of a grid column, the input
 * method name given to a form's text inputs, and the picture window. The footer test runs real
 * queries on a test database through a dataset bound to a grid. The picture test uses a responder
 * to close the window and to record the messages shown when loading fails.
 */
#include "framework/grids/FooterSum.h"
#include "framework/inputs/FormImeName.h"
#include "framework/dialogs/ShowPictureFile.h"
#include "framework/dialogs/TShowPictureForm.h"
#include "framework/inputs/TZQDBMemo.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQSetForm.h"

#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a column rule with just the parts the footer needs; the field name doubles as the
// caption.
TFieldsData Rule(const char* field, const char* kind, const char* footer, const char* decimals = "")
{
    TFieldsData r;
    r.FieldName = field;
    r.Caption = field;
    r.Kind = kind;
    r.Footer = footer;
    r.Decimals = decimals;
    return r;
}

TEST(GetFooterSum, TheFooterValueOfTheFieldsFirstColumn)
{
    zqtest::TestDatabase t;
    zq::Schema::Apply(t.db(), {"CREATE TABLE BILL_T (ITEM VARCHAR(10), AMOUNT NUMERIC(10,3), EMPTY_AMOUNT NUMERIC(10,2));"
                               "INSERT INTO BILL_T VALUES ('a', 0.1, NULL);"
                               "INSERT INTO BILL_T VALUES ('b', 0.2, NULL);"
                               "INSERT INTO BILL_T VALUES ('c', 2.375, NULL);"});
    struct Case {
        const char* name;
        const char* sql;
        const char* field;
        const char* expected;
    };
    // The amounts 0.1 + 0.2 + 2.375 make 2.675, which the column's two decimals could not show, so
    // the result must be the unrounded sum. The lower-case "amount" still finds AMOUNT. Renaming a
    // column to NOTE leaves it without a rule and so without a footer, and a grid with a single
    // column gives an empty text even though AMOUNT has a sum rule.
    const Case cases[] = {
        {"exact, before the column's rounding", "SELECT ITEM, AMOUNT, EMPTY_AMOUNT FROM BILL_T", "amount", "2.675"},
        {"a count", "SELECT ITEM, AMOUNT, EMPTY_AMOUNT FROM BILL_T", "ITEM", "3"},
        {"a sum over nulls only", "SELECT ITEM, AMOUNT, EMPTY_AMOUNT FROM BILL_T", "EMPTY_AMOUNT", "0"},
        {"a column without a footer", "SELECT ITEM, AMOUNT, EMPTY_AMOUNT AS NOTE FROM BILL_T", "NOTE", ""},
        {"a field the grid does not show", "SELECT ITEM, AMOUNT FROM BILL_T", "EMPTY_AMOUNT", ""},
        {"a grid of one column", "SELECT AMOUNT FROM BILL_T", "AMOUNT", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zq::Dataset ds;
        ds.SetDatabaseName("ZQRoomDataBase");
        ds.SetSQL(c.sql);
        TZQNDBGrid grid;
        grid.SetFieldsData(MakeRules<TFieldsData>(
            {Rule("ITEM", "C", "@Count"), Rule("AMOUNT", "N", "@Sum", "2"), Rule("EMPTY_AMOUNT", "N", "@Sum", "2")}));
        // The rules and the dataset are set before the query opens, and the layout is loaded after
        // it, before the footer value is read.
        grid.SetDataSet(&ds);
        ds.Open();
        grid.LoadGridLayout(); // as the window's query does when it opens
        EXPECT_EQ(GetFooterSum(grid, c.field), QString::fromUtf8(c.expected));
        grid.SetDataSet(nullptr);
    }
}

TEST(SetFormImeName, TextInputsGetTheNameOthersNone)
{
    QWidget window;
    auto* text = new TZQEdit(&window);
    auto* date = new TZQEdit(&window);
    date->SetEditType(etDate);
    // This edit has both a Tag of 100 and a name of its own, and must keep that name.
    auto* designed = new TZQEdit(&window);
    designed->setProperty("Tag", 100);
    designed->SetImeName("designed");
    auto* memo = new TZQDBMemo(&window);
    // Once on a bare window, once on one that carries its own settings component.
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "own component" : "bare window");
        if (own) new TZQSetForm(&window);
        // Reset on each pass, so that the second cannot succeed on values left by the first. The
        // date edit starts with "x" to show that its name is cleared and not just skipped.
        text->SetImeName("");
        date->SetImeName("x");
        SetFormImeName(&window, QStringLiteral("拼音"));
        EXPECT_EQ(text->ImeName(), QStringLiteral("拼音"));
        EXPECT_EQ(date->ImeName(), QString());
        EXPECT_EQ(designed->ImeName(), QStringLiteral("designed"));
        EXPECT_EQ(memo->ImeName(), QStringLiteral("拼音"));
        // The count is 0 on the bare window, so a settings component made during the call must be
        // gone afterwards, while the window's own one stays.
        EXPECT_EQ(window.findChildren<TZQSetForm*>().size(), own ? 1 : 0) << "nothing is left behind";
    }
}

TEST(ShowPictureFile, ShowsALoadedPictureAndReportsAFailedOne)
{
    QTemporaryDir dir;
    const QString jpg = dir.filePath("photo");
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The path has no extension, so the format has to be named for the save.
    ASSERT_TRUE(image.save(jpg, "JPEG"));
    {
        zqtest::ScopedResponder answers;
        answers.onDialog([](QDialog& d) {
            auto& f = static_cast<TShowPictureForm&>(d);
            EXPECT_TRUE(f.HasPicture());
            d.accept();
        });
        ShowPictureFile(QStringLiteral("房屋照片"), jpg, QStringLiteral("photo.jpg"));
        EXPECT_EQ(answers.dialogs(), QStringList{QStringLiteral("房屋照片")});
        EXPECT_TRUE(answers.texts().isEmpty());
    }
    {
        zqtest::ScopedResponder answers;
        // The same JPEG bytes as above, now under a .bmp name. The load fails, which shows that
        // the name passed last decides how the file is read. No window opens, and two messages
        // appear in this order.
        ShowPictureFile(QStringLiteral("房屋照片"), jpg, QStringLiteral("photo.bmp"));
        EXPECT_TRUE(answers.dialogs().isEmpty());
        EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("图形文件装载过程发生错误"), QStringLiteral("图片文件打开错误")}));
    }
}

} // namespace
