/*
 * Drives the date, selection, option list, folder and picture dialogs through their real widgets
 * and compares what a user would see or get. Modal dialogs block the test, so a handler is queued
 * with the ScopedResponder before ExecModal or Execute; it runs while the window is open, sends
 * keys or clicks, and checks what holds only then. Results such as Choice or the current record
 * are read after the call returns. Pure calculations, such as fitting widths or placing a picture,
 * are called directly with tables of cases.
 */
#include "framework/dialogs/TDateForm.h"
#include "framework/dialogs/TDirOpenForm.h"
#include "framework/dialogs/TOpenDirDialog.h"
#include "framework/dialogs/TSelectForm.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/dialogs/TShowPictureForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/Fonts.h"

#include "core/MessageHooks.h"
#include "platform/db/Dataset.h"
#include "platform/os/RegistryStore.h"
#include "platform/db/Schema.h"
#include "tests/support/Desktop.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTableView>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>
#include <algorithm>
#include <optional>

namespace {

// A day the target month lacks becomes that month's last day: 31 January 2006 goes on to 28
// February, and 29 February 2008 goes to the 28th a year either way.
TEST(DateForm, YearAndMonthButtons)
{
    struct Case {
        const char* name;
        QDate start;
        const char* button;
        QDate expected;
    };
    const Case cases[] = {
        {"29 February a year on", QDate(2008, 2, 29), "SpeedButton2", QDate(2009, 2, 28)},
        {"29 February a year back", QDate(2008, 2, 29), "SpeedButton1", QDate(2007, 2, 28)},
        {"ordinary day", QDate(2006, 5, 31), "SpeedButton2", QDate(2007, 5, 31)},
        {"month on from 31 January", QDate(2006, 1, 31), "NextMonthBtn", QDate(2006, 2, 28)},
        {"month back", QDate(2006, 3, 15), "PrevMonthBtn", QDate(2006, 2, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDateForm f;
        f.SetDate(c.start);
        // The buttons are found by object name, so renaming one in the form leaves a null widget
        // here.
        QTest::mouseClick(f.findChild<QWidget*>(c.button), Qt::LeftButton);
        EXPECT_EQ(f.Date(), c.expected);
        EXPECT_EQ(f.TitleLabel->text(), c.expected.toString("yyyy-MM-dd"));
    }
    // Four years on is a leap year again, and still the 28th is expected. QDate::addYears would
    // give the 29th, so MoveYears cannot be replaced by it.
    EXPECT_EQ(TDateForm::MoveYears(QDate(2008, 2, 29), 4), QDate(2012, 2, 28));
}

// The calendar as a clerk sees it: the seven days of the week, Sunday first, each column
// whole inside the view and named in Chinese; the six weeks of a month whole below them.
// Qt's own texts beside it speak Chinese too: a message box's standard buttons, the
// locale's day and date texts.
TEST(DateForm, SevenWholeDayColumnsNamedInChinese)
{
    // The font belongs to the whole application. It is saved first and restored by a destructor,
    // because a failing ASSERT leaves the function early and later tests would inherit the
    // typeface.
    const QFont before = QApplication::font();
    UseOneTypeface();
    struct RestoreFont {
        QFont font;
        ~RestoreFont() { QApplication::setFont(font); }
    } restore{before};
    TDateForm f;
    // 1 May 2026 is a Friday, the sixth column with Sunday first, so 5 empty cells and 31 days
    // make 36 cells, one more than five rows can hold.
    f.SetDate(QDate(2026, 5, 31)); // a month over six weeks
    f.show();
    // Column widths and row heights mean something only once the window has been laid out, so
    // nothing is measured before it is up.
    ASSERT_TRUE(zqtest::WaitUntilFramed(&f));
    zqtest::SettleDesktop();
    if (zqtest::OnDesktop()) QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral("/tmp/zq-calendar-desktop.png"));

    auto* view = f.Calendar->findChild<QTableView*>();
    ASSERT_TRUE(view);
    const QAbstractItemModel* model = view->model();
    EXPECT_EQ(model->columnCount(), 7) << "no week-number column beside the days";
    const QStringList names = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    const int width = view->viewport()->width();
    // If a week-number column did appear, there would be 8 columns and the days would begin at 1.
    // The count's failure is then reported once and the names are still compared with the right
    // columns.
    const int first = std::max(0, model->columnCount() - 7);
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(names[day].toStdString());
        const int column = first + day;
        // Row 0 of the calendar's model holds the day names; the weeks follow from row 1, which is
        // why seven rows are expected below.
        const QString name = model->data(model->index(0, column)).toString();
        EXPECT_EQ(name.toStdString(), names[day].toStdString());
        const int left = view->columnViewportPosition(column);
        EXPECT_GE(left, 0);
        EXPECT_LE(left + view->columnWidth(column), width) << "the column runs out of the view";
        // A name wider than its column would be drawn shortened, which the text from the model
        // alone would not show.
        EXPECT_LE(view->fontMetrics().horizontalAdvance(name), view->columnWidth(column)) << "the day's name is cut";
    }
    // The names' row and the six weeks, whole and in the view, whichever day is chosen.
    ASSERT_EQ(model->rowCount(), 7);
    EXPECT_EQ(view->rowViewportPosition(0), 0) << "the day names are scrolled away";
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        // Ascent plus descent is the least height at which a line of text is not clipped.
        EXPECT_GE(view->rowHeight(row), view->fontMetrics().ascent() + view->fontMetrics().descent());
        EXPECT_LE(view->rowViewportPosition(row) + view->rowHeight(row), view->viewport()->height());
    }
    EXPECT_TRUE(f.rect().contains(f.Calendar->geometry()));

    // QLocale counts days from Monday as 1 to Sunday as 7, unlike the view, which begins with
    // Sunday.
    EXPECT_EQ(QLocale().dayName(1), QStringLiteral("星期一"));
    EXPECT_EQ(QLocale().toString(QDate(2026, 3, 5), QLocale::LongFormat), QStringLiteral("2026年3月5日星期四"));
    // The system's formats too, which Qt's standard dialogs show (a file dialog's dates).
    const QDateTime at(QDate(2026, 12, 28), QTime(8, 42));
    // Compared with Qt's own Chinese locale instead of a fixed text, since the short format may
    // differ between Qt releases.
    EXPECT_EQ(QLocale::system().toString(at, QLocale::ShortFormat).toStdString(),
              QLocale(QLocale::Chinese, QLocale::China).toString(at, QLocale::ShortFormat).toStdString());
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示信息"), QStringLiteral("是否备份数据 ?"), QMessageBox::Yes | QMessageBox::No);
    // Only the start is compared, as a button's text may carry a shortcut letter after the word.
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")))
        << box.button(QMessageBox::Yes)->text().toStdString();
    EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));
}

// F3 accepts and F4 rejects. The same form is shown twice, which also shows that the first result
// does not stick; a handler is queued for each showing.
TEST(DateForm, KeysCloseIt)
{
    zqtest::ScopedResponder answers;
    TDateForm f;
    f.SetDate(QDate(2006, 1, 2));
    answers.onDialog([](QDialog& d) { QTest::keyClick(&d, Qt::Key_F3); });
    EXPECT_EQ(ExecModal(f), QDialog::Accepted);
    answers.onDialog([](QDialog& d) { QTest::keyClick(&d, Qt::Key_F4); });
    EXPECT_EQ(ExecModal(f), QDialog::Rejected);
}

// The sums explain the cases: 50 + 52 = 102 adds 4 to both fields, and four tens and a 12 make 52
// and add 9 to each of the five. With 200, eight tens and 20, which make 300, only the widest
// gives way, by 76 to 124. A sum of 101 changes nothing.
TEST(SelectForm, WidthsFitTo102)
{
    struct Case {
        const char* name;
        std::vector<int> widths;
        std::vector<int> fitted;
    };
    const Case cases[] = {
        {"exactly 102: every field gains 4", {50, 52}, {54, 56}},
        {"300 over 10 fields", {200, 10, 10, 10, 10, 10, 10, 10, 10, 20}, {124, 10, 10, 10, 10, 10, 10, 10, 10, 20}},
        {"52 over 5 fields gain 9", {10, 10, 10, 10, 12}, {19, 19, 19, 19, 21}},
        {"close under 102: k of 0", {100, 1}, {100, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TSelectForm::FitWidths(c.widths), c.fitted);
    }
}

// The rows are ordered by CODE, so the cursor starts on A and one Down leads to B. The choice is
// not returned by the form: it is the query's current record, which must still be open and in
// place after the dialog has closed.
TEST(SelectForm, PicksTheCurrentRow)
{
    zqtest::TestDatabase t;
    zq::Schema::Apply(t.db(), {"CREATE TABLE PICK_T (CODE VARCHAR(10), NAME VARCHAR(20));"
                               "INSERT INTO PICK_T VALUES ('A', '甲');"
                               "INSERT INTO PICK_T VALUES ('B', '乙');"});
    zqtest::ScopedResponder answers;
    TSelectForm f;
    f.Query_Select->SetSQL("SELECT CODE, NAME FROM PICK_T ORDER BY CODE");
    f.Query_Select->Open();
    answers.onDialog([](QDialog& d) {
        auto& form = static_cast<TSelectForm&>(d);
        // The grid needs the focus from the start, so that a user can move through the rows
        // without clicking first.
        EXPECT_EQ(form.focusWidget(), form.DBGrid);
        QTest::keyClick(form.DBGrid, Qt::Key_Down);
        // Sent to the dialog, not to the grid: closing with a key is the form's business.
        QTest::keyClick(&d, Qt::Key_F3);
    });
    ASSERT_EQ(ExecModal(f), QDialog::Accepted);
    EXPECT_EQ(f.Query_Select->FieldByName("CODE").AsString(), "B");
}

// The low byte is red: 16750539 is hexadecimal FF97CB, which gives red CB, green 97 and blue FF;
// 16761414 is FFC246, which gives red 46, green C2 and blue FF.
TEST(SelectForm, GridColours)
{
    TSelectForm f;
    // 16750539 and 16761414 are written blue-green-red.
    EXPECT_EQ(f.DBGrid->palette().color(QPalette::Base), QColor(0xCB, 0x97, 0xFF));
    EXPECT_EQ(f.DBGrid->palette().color(QPalette::Button), QColor(0x46, 0xC2, 0xFF));
    EXPECT_EQ(f.DBGrid->FooterColor, QColor(Qt::yellow));
    EXPECT_TRUE(f.DBGrid->FillEmptyRows);
}

// With no rows there is nothing a double click could pick, so the window has to stay. Return still
// accepts, so a caller cannot take Accepted as proof that there is a current record.
TEST(SelectForm, DoubleClickOnAnEmptyGridDoesNothing)
{
    zqtest::TestDatabase t;
    zq::Schema::Apply(t.db(), {"CREATE TABLE PICK_T (CODE VARCHAR(10), NAME VARCHAR(20));"});
    zqtest::ScopedResponder answers;
    TSelectForm f;
    f.Query_Select->SetSQL("SELECT CODE, NAME FROM PICK_T");
    f.Query_Select->Open();
    answers.onDialog([](QDialog& d) {
        auto& form = static_cast<TSelectForm&>(d);
        // The click goes to the viewport because a scrolling widget receives its mouse events
        // there, not on its outer frame.
        QTest::mouseDClick(form.DBGrid->viewport(), Qt::LeftButton, {}, QPoint(30, 10));
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(&d, Qt::Key_Return);
    });
    EXPECT_EQ(ExecModal(f), QDialog::Accepted);
}

// Two to four items have exact heights. From five on the needed height depends on font and style,
// so only a lower bound is tested: at least 90 and at least the group's own size hint.
TEST(SelectItemForm, HeightsAndChoice)
{
    struct Case {
        const char* name;
        int items;
        int height; // the designed height, or the least for a group that grows past it
        bool grows;
    };
    const Case cases[] = {{"two", 2, 89, false},
                          {"three", 3, 113, false},
                          {"four", 4, 129, false},
                          {"five grow past the designed height", 5, 90, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder answers;
        TSelectItemQueryForm f;
        for (int i = 0; i < c.items; ++i) f.RadioGroup->AddItem(QString::number(i));
        // The height is adjusted on show, so it can be checked only while the dialog is open;
        // before ExecModal the group has not been measured.
        answers.onDialog([&](QDialog&) {
            if (c.grows) EXPECT_GE(f.RadioGroup->height(), std::max(c.height, f.RadioGroup->sizeHint().height()));
            else EXPECT_EQ(f.RadioGroup->height(), c.height);
            EXPECT_EQ(f.RadioGroup->ItemIndex(), 0) << "the first is selected";
            // ItemIndex counts from 0 and Choice from 1, so selecting index 1 has to come back as
            // 2.
            f.RadioGroup->SetItemIndex(1);
            f.Button_ok->click();
        });
        ASSERT_EQ(ExecModal(f), QDialog::Accepted);
        EXPECT_EQ(f.Choice, 2);
    }
}

// Escape takes the same way as OK. Without items it brings the message and the window stays; with
// two items the first is already selected on show, so Escape accepts it and Choice becomes 1.
TEST(SelectItemForm, NoItemsRefusesAndEscapeActsAsOk)
{
    zqtest::ScopedResponder answers;
    TSelectItemForm f;
    answers.onDialog([&](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(answers.texts(), QStringList{"必须选择一个选项"});
    });
    EXPECT_EQ(ExecModal(f), QDialog::Rejected);

    TSelectItemForm g;
    g.RadioGroup->SetItems({"甲", "乙"});
    answers.onDialog([&](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(ExecModal(g), QDialog::Accepted);
    EXPECT_EQ(g.Choice, 1);
}

// The returned folder ends with exactly one separator, so a file name can be appended directly.
// The root is the special case: it consists of the separator and must not get a second one.
TEST(OpenDirDialog, FolderEndsWithTheSeparator)
{
    const QString sep = QDir::separator();
    EXPECT_EQ(TOpenDirDialog::WithSeparator(sep), sep) << "a root keeps its one separator";
    EXPECT_EQ(TOpenDirDialog::WithSeparator(QDir::toNativeSeparators("/tmp/a")), QDir::toNativeSeparators("/tmp/a/"));

    QTemporaryDir dir;
    QDir(dir.path()).mkdir("backup");
    zqtest::ScopedResponder answers;
    TOpenDirDialog d;
    d.DialogType = TDialogType::Save;
    d.InitialFolder = dir.path();
    answers.onDialog([&](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "选择要存放的目录");
        EXPECT_EQ(dlg.font().family(), "宋体");
        auto& form = static_cast<TDirOpenForm&>(dlg);
        const int entry = form.EntryOf(dir.path() + "/backup");
        // Inside the handler ASSERT leaves only the lambda, not the test. It keeps a row of -1
        // from being selected and OK from being clicked with the wrong folder.
        ASSERT_GE(entry, 0) << "the open folder's subfolders are listed";
        form.DirectoryListBox1->setCurrentRow(entry);
        // The edit shows the folder without the closing separator; it is added only in what
        // Directory() returns.
        EXPECT_EQ(form.Edit1->text(), QDir::toNativeSeparators(dir.path() + "/backup"));
        form.button_ok->click();
    });
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.Directory(), QDir::toNativeSeparators(dir.path() + "/backup/"));
}

// Follows one form through several steps, each starting from the state the step before left. The
// list shows the open folder's ancestors from the root down, so climbing from a/b selects a, and
// at row 0 there is nowhere further to go.
TEST(OpenDirDialog, UpButtonClimbsAndOkNeedsAFolder)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("a/b");
    zqtest::ScopedResponder answers;
    TDirOpenForm form;
    EXPECT_EQ(form.size(), QSize(430, 222));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    form.SetDirectory(dir.path() + "/a/b");
    EXPECT_EQ(form.Edit1->text(), QDir::toNativeSeparators(dir.path() + "/a/b")) << "the open folder is selected";
    EXPECT_FALSE(form.Edit1->isReadOnly()) << "a folder can be typed";
    form.SpeedButton1->click();
    EXPECT_EQ(form.Edit1->text(), QDir::toNativeSeparators(dir.path() + "/a"));
    form.DirectoryListBox1->setCurrentRow(0);
    form.SpeedButton1->click();
    EXPECT_EQ(form.DirectoryListBox1->currentRow(), 0) << "nothing above the first entry";
    EXPECT_EQ(form.Edit1->text(), QDir::toNativeSeparators(QDir::rootPath()));
    // A double click opens a folder: its subfolders come into the list.
    form.SetDirectory(dir.path());
    // EntryOf gives a negative row for a folder that is not listed, and item() then returns null,
    // which the next line catches.
    QListWidgetItem* a = form.DirectoryListBox1->item(form.EntryOf(dir.path() + "/a"));
    ASSERT_NE(a, nullptr);
    // The signal is emitted directly, so the test does not depend on where the item is drawn or
    // whether it is scrolled into view.
    emit form.DirectoryListBox1->itemDoubleClicked(a);
    EXPECT_EQ(form.OpenFolder(), dir.path() + "/a");
    EXPECT_GE(form.EntryOf(dir.path() + "/a/b"), 0);

    answers.onDialog([&](QDialog& dlg) {
        // Clearing the selection empties the edit too, which is how the state without a folder is
        // reached here.
        form.DirectoryListBox1->clearSelection();
        EXPECT_TRUE(form.Edit1->text().isEmpty());
        form.button_ok->click();
        EXPECT_TRUE(dlg.isVisible()) << "no folder: the window stays";
        EXPECT_EQ(answers.texts(), QStringList({"必须选择一个目录"}));
        form.button_close->click();
    });
    EXPECT_EQ(ExecModal(form), QDialog::Rejected);
}

// A folder typed by hand may exist, be missing, or name something that is no folder. The cases
// share one temporary folder, so what one creates remains for the next and can be checked after
// the loop.
TEST(OpenDirDialog, ATypedFolderIsUsedMadeWhenAgreedOrRefused)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("here");
    QFile plain(dir.filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case {
        const char* name;
        QString typed;
        // An empty optional queues no answer, for cases in which no question should come up.
        std::optional<MessageAnswer> answer; // the question whether to make it
        bool accepted;
        QString result; // the folder the dialog gives, relative to the temporary folder
        QString message;
    };
    // "here" without a path is resolved against the folder the form has open, not against the
    // process's current directory. The last case agrees to the creation, but its parent is a plain
    // file, so the creation fails and the dialog stays.
    const Case cases[] = {
        {"an existing folder", QDir::toNativeSeparators(dir.path() + "/here"), {}, true, "here", {}},
        {"relative to the open folder", "here", {}, true, "here", {}},
        {"missing, made after asking", dir.path() + "/new/deep", MessageAnswer::Yes, true, "new/deep",
         "目录不存在,是否建立目录:" + QDir::toNativeSeparators(dir.path() + "/new/deep") + " ?"},
        {"missing, not made", dir.path() + "/never", MessageAnswer::No, false, {},
         "目录不存在,是否建立目录:" + QDir::toNativeSeparators(dir.path() + "/never") + " ?"},
        {"a file is no folder", dir.path() + "/plain.txt", {}, false, {}, "不是一个目录:" + QDir::toNativeSeparators(dir.path() + "/plain.txt")},
        {"cannot be made", dir.path() + "/plain.txt/sub", MessageAnswer::Yes, false, {},
         "不能建立目录:" + QDir::toNativeSeparators(dir.path() + "/plain.txt/sub")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder answers;
        if (c.answer) answers.answer(*c.answer);
        TDirOpenForm form;
        form.SetDirectory(dir.path());
        bool stayed = false;
        answers.onDialog([&](QDialog& dlg) {
            form.Edit1->clear();
            QTest::keyClicks(form.Edit1, c.typed);
            form.button_ok->click();
            // Recorded inside the handler, because after ExecModal the window is closed in every
            // case and a refusal could no longer be told from the visibility.
            stayed = dlg.isVisible();
            // A refused folder leaves the modal loop running, so the handler has to close the
            // window itself.
            if (stayed) form.button_close->click();
        });
        EXPECT_EQ(ExecModal(form) == QDialog::Accepted, c.accepted);
        EXPECT_EQ(stayed, !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(form.Edit1->text(), QDir::toNativeSeparators(dir.path() + "/" + c.result));
        }
        // The message is looked for among all texts, as one case can show two: the missing folder
        // that cannot be made is first asked about and then reported.
        const QStringList texts = answers.texts();
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(texts.contains(c.message)) << texts.join("|").toStdString();
        }
    }
    // The disk is checked as well as the dialog: Yes made both levels of new/deep, and No created
    // nothing.
    EXPECT_TRUE(QFileInfo(dir.path() + "/new/deep").isDir());
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/never"));
}

// The starting folder is settled in the constructor, without the form being shown, so a new form
// is built in its own block after each change of the stored value.
TEST(OpenDirDialog, OpensInTheBackupFolderNeverTheCurrentOne)
{
    QTemporaryDir stored;
    zq::RegistryStore key;
    ASSERT_TRUE(key.open());
    key.write("ZQRoomData", QString());
    const QString dataBackup = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/zqroom/backup";
    {
        TDirOpenForm form;
        EXPECT_EQ(form.OpenFolder(), dataBackup) << "no stored folder: the data folder's backup folder";
        // The fallback folder must exist once the form has been made, or there would be nothing to
        // open.
        EXPECT_TRUE(QFileInfo(dataBackup).isDir());
    }
    key.write("ZQRoomData", QDir::toNativeSeparators(stored.path()));
    {
        TDirOpenForm form;
        EXPECT_EQ(form.OpenFolder(), stored.path()) << "the stored backup folder";
    }
    // This path is below a real folder but was never created, so it tests existence and not the
    // form of the path.
    key.write("ZQRoomData", stored.path() + "/gone");
    {
        TDirOpenForm form;
        EXPECT_EQ(form.OpenFolder(), dataBackup) << "a stored folder that is gone";
    }
    // An empty value is left behind, so a later form does not start from a folder that no longer
    // exists.
    key.write("ZQRoomData", QString());
}

// The panel of 1000 × 800 leaves 770 for the picture. The tall one is limited by height: 770 /
// 1600 × 800 = 385 wide, with (1000 - 385) / 2 = 307.5 rounded to 308 on the left. The small one
// is only centred, at (1000 - 200) / 2 = 400 and (770 - 100) / 2 = 335.
TEST(ShowPicture, FitIntoThePanel)
{
    struct Case {
        const char* name;
        int iw, ih;
        QRect placed;
    };
    const Case cases[] = {
        {"wide picture", 2000, 1000, QRect(0, 135, 1000, 500)},
        {"tall picture", 800, 1600, QRect(308, 0, 385, 770)},
        {"small picture keeps its size", 200, 100, QRect(400, 335, 200, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TShowPictureForm::FitPicture(1000, 800, c.iw, c.ih), c.placed);
    }
}

// File and type name vary independently, because the name alone decides which reader is used. An
// unknown type counts as success with nothing loaded, so a caller has to ask HasPicture as well;
// PNG data named as JPEG fails, since the content is not used to find another format.
TEST(ShowPicture, OnlyTheNamedTypesLoad)
{
    QTemporaryDir dir;
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString bmp = dir.filePath("a.bmp"), jpg = dir.filePath("a.jpg"), png = dir.filePath("a.png");
    ASSERT_TRUE(img.save(bmp, "BMP"));
    ASSERT_TRUE(img.save(jpg, "JPEG"));
    ASSERT_TRUE(img.save(png, "PNG"));
    struct Case {
        const char* name;
        QString file;
        const char* typeName;
        bool result;
        bool loaded;
        const char* message;
    };
    const Case cases[] = {
        {"bitmap", bmp, "x.BMP", true, true, ""},
        {"jpeg", jpg, "x.jpeg", true, true, ""},
        {"other type loads nothing", png, "x.png", true, false, ""},
        {"png data under a .jpg name is an error", png, "x.jpg", false, false, "图形文件装载过程发生错误"},
        {"missing file", dir.filePath("none.bmp"), "none.bmp", false, false, "图形文件装载过程发生错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A responder for each case keeps its texts apart, so an empty expected message proves
        // that no box was shown.
        zqtest::ScopedResponder answers;
        TShowPictureForm f;
        EXPECT_EQ(f.LoadPicture(c.file, c.typeName), c.result);
        EXPECT_EQ(f.HasPicture(), c.loaded);
        EXPECT_EQ(answers.texts().join(""), QString::fromUtf8(c.message));
    }
}

} // namespace
