#include "rooms/TSelectRoomExcelFieldForm.h"
#include "rooms/TSelectRoomExcelIntoForm.h"

#include "core/Globals.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "platform/sheet/XlsxWriter.h"
#include "platform/sheet/tests/ZipParts.h"
#include "rooms/RoomFields.h"
#include "rooms/tests/BatchFixture.h"
#include "shell/TErrorMsgForm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using roomtest::AddNode;

QString fixture(const char* name) { return QStringLiteral(ZQ_ROOMS_TEST_DATA "/") + QString::fromLatin1(name); }

// A pair of the mapping window: the spreadsheet column and the room column's caption.
struct Pair {
    const char* excel;
    const char* room;
};

// The mapping window opened on its own over the room field table and the stored mapping,
// offered these spreadsheet columns.
struct MappingWindow {
    explicit MappingWindow(const QStringList& excelColumns)
    {
        fields.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
        fields.SetSQL(QStringLiteral("SELECT * FROM SYS_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER"));
        fields.OpenWithHooks();
        mapping.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
        w.Create();
        w.FieldQuery = &fields;
        w.IntoFieldQuery = &mapping;
        w.ExcelColumns = excelColumns;
    }
    TZQQuery fields, mapping;
    TSelectRoomExcelFieldForm w;
};

class RoomImport : public roomtest::BatchFixture {
protected:
    void SetUp() override
    {
        BatchFixture::SetUp();
        AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
        AddNode(t.db(), QStringLiteral("001001"), QStringLiteral("A栋"), 1);
    }

    // What the clerk does in the mapping window.
    struct Mapping {
        std::vector<Pair> add;   // pairs added with the add button
        bool confirm = true;     // "确定", else "关闭"
    };
    static std::function<void(QDialog&)> mapping(Mapping m)
    {
        return [m](QDialog& d) {
            auto& w = dynamic_cast<TSelectRoomExcelFieldForm&>(d);
            EXPECT_EQ(w.windowTitle(), QStringLiteral("EXCEL导入字段设置窗口"));
            for (const Pair& p : m.add) {
                w.ComboBox_Excel->setCurrentIndex(w.ComboBox_Excel->findText(QString::fromUtf8(p.excel)));
                w.ComboBox_Room->setCurrentIndex(w.ComboBox_Room->findText(QString::fromUtf8(p.room)));
                QTest::mouseClick(w.SpeedButton_Add, Qt::LeftButton);
            }
            QTest::mouseClick(m.confirm ? w.Button_ok : w.Button_Close, Qt::LeftButton);
        };
    }

    // "批量导入" under A栋: the file chosen in the file dialog, "开始导入", the mapping, "是否开始导入"
    // answered Yes, and the list of failed rows read when it is shown.
    void importFile(const QString& path, Mapping m, QStringList* failed = nullptr)
    {
        select(QStringLiteral("001001"));
        chooseBatch(3);
        answers.answerYes();
        answers.onDialog([=, this](QDialog& d) {
            auto& w = dynamic_cast<TSelectRoomExcelIntoForm&>(d);
            EXPECT_EQ(w.windowTitle(), QStringLiteral("物业资料从Excel文件导入窗口"));
            EXPECT_EQ(w.GridArea->currentWidget(), w.DBGrid2) << "no file yet";
            answers.onDialog([path](QDialog& fd) {
                auto& files = dynamic_cast<QFileDialog&>(fd);
                EXPECT_EQ(files.windowTitle(), QStringLiteral("选择记录客户资料的Excel文件"));
                files.selectFile(path);
                fd.accept();
            });
            w.ZQEdit_File->ButtonClick();
            EXPECT_EQ(w.ZQEdit_File->text(), path);
            EXPECT_EQ(w.GridArea->currentWidget(), w.DBGrid1);
            shot(&w);
            answers.onDialog(mapping(m));
            if (m.confirm) {
                answers.answerYes();
                answers.onDialog([failed, &w, this](QDialog& e) {
                    auto& list = dynamic_cast<TErrorMsgForm&>(e);
                    if (failed) *failed = list.Lines();
                    barFullAtErrors = w.ProgressBar1->value() == w.ProgressBar1->maximum();
                    QTest::mouseClick(list.Button_Close, Qt::LeftButton);
                });
            }
            QTest::mouseClick(w.Button_Into, Qt::LeftButton);
        });
        press(Qt::Key_F8);
    }
    virtual void shot(QWidget*) {}
    bool barFullAtErrors = false; // the progress bar stood at its end when the failed rows were shown

    QStringList imported(const char* columns = "ROOM_ID")
    {
        QStringList out;
        for (const auto& r : t.db()
                                 .Select(QStringLiteral("SELECT %1 FROM ZQ_ROOM_TABLE ORDER BY ROOM_ORDER, ROOM_ID").arg(QString::fromLatin1(columns)))
                                 .rows) {
            QStringList cells;
            // Numbers as their shortest text: PostgreSQL gives NUMERIC with all its places.
            static const QRegularExpression places(QStringLiteral("^(-?\\d+)(\\.\\d*?)0+$"));
            for (const zq::Value& v : r) {
                QString text = v.toString();
                if (const QRegularExpressionMatch m = places.match(text); m.hasMatch())
                    text = m.captured(1) + (m.captured(2) == QLatin1String(".") ? QString() : m.captured(2));
                cells << text;
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    void storeMapping(const std::vector<std::pair<const char*, const char*>>& pairs)
    {
        int order = 0;
        for (const auto& [table, excel] : pairs)
            t.db().Exec(QStringLiteral("INSERT INTO ZQ_INTO_ROOM_FIELD_TABLE (TABLE_FIELD_NAME, EXCEL_FIELD_NAME, FIELD_ORDER) VALUES (:T, :E, :O)"),
                        {{QStringLiteral("T"), QString::fromLatin1(table)}, {QStringLiteral("E"), QString::fromUtf8(excel)}, {QStringLiteral("O"), order++}});
    }
    QStringList storedMapping()
    {
        QStringList out;
        for (const auto& r : t.db().Select(QStringLiteral("SELECT TABLE_FIELD_NAME, EXCEL_FIELD_NAME, FIELD_ORDER FROM ZQ_INTO_ROOM_FIELD_TABLE "
                                                          "ORDER BY FIELD_ORDER")).rows)
            out << r[0].toString() + QLatin1Char('=') + r[1].toString() + QLatin1Char('@') + r[2].toString();
        return out;
    }
    QTemporaryDir temp;
};

// The rooms of the fixture sheet, from .xls and .xlsx (the extension in any case): blank
// rows are passed over, the header's blanks do not matter, every cell arrives as text in
// its column, and a text in the date column fails its row alone.
TEST_F(RoomImport, RoomsArriveFromEitherKindOfWorkbook)
{
    const QString mixedCase = temp.filePath(QStringLiteral("rooms.XlSx"));
    ASSERT_TRUE(QFile::copy(fixture("import-rooms.xlsx"), mixedCase));
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {".xls", fixture("import-rooms.xls")},
        {".xlsx", fixture("import-rooms.xlsx")},
        {".XlSx", mixedCase},
    };
    // Stored without the blanks the sheet's header has around two of the names.
    storeMapping({{"ROOM_ID", "房号"}, {"CLIENT_NAME", "租户"}, {"ROOM_BUILD_AREA", "建筑面积"}, {"ROOM_DATE_FIELD1", "合同起日"},
                  {"ROOM_TEXT_FIELD4", "联系电话"}});
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().ExecRaw(QStringLiteral("DELETE FROM ZQ_ROOM_TABLE"));
        answers.onDialog(roomtest::FindAllData());
        press(Qt::Key_F10);
        form->Query.Clock = [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); };
        answers.clear();
        QStringList failed;
        importFile(c.path, {}, &failed);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("建议批处理前做个数据备份，是否继续批量导入 ?"), QStringLiteral("是否开始导入 ?"),
                                                QStringLiteral("物业资料导入完成")}));
        EXPECT_EQ(imported("ROOM_ID, CLIENT_NAME, ROOM_BUILD_AREA, ROOM_DATE_FIELD1, ROOM_TEXT_FIELD4, ROOM_ORDER, ROOM_ADD, "
                           "ROOM_TYPE_ID, STATUS, CREATE_NAME"),
                  (QStringList{"101|张三|89.5|2024-01-05|13912345678|001001001|阳光小区A栋|001001|未审核|测试员",
                               "102|李四|120|2024-02-01|0755-1234|001001002|阳光小区A栋|001001|未审核|测试员",
                               "104|赵六|60.25|2024-03-31||001001003|阳光小区A栋|001001|未审核|测试员"}));
        EXPECT_EQ(imported("ROOM_RECORD_ID"), (QStringList{"E2405060708090", "E2405060708091", "E2405060708092"}));
        EXPECT_EQ(failed, (QStringList{"物业资料:103", "王五", "75", "该物业资料导入过程发生错误，没能导入到物业资料库中",
                                       "Excel第6行 合同起日 “明年”：不是日期", QString(50, QLatin1Char('-'))}));
        EXPECT_FALSE(form->Query.Editing());
    }
    // The mapping stood as stored, and was saved again as the window showed it.
    EXPECT_EQ(storedMapping(), (QStringList{"ROOM_ID=房号@0", "CLIENT_NAME=租户@1", "ROOM_BUILD_AREA=建筑面积@2", "ROOM_DATE_FIELD1=合同起日@3",
                                            "ROOM_TEXT_FIELD4=联系电话@4"}));
}

TEST_F(RoomImport, TheHundredthBlankRowEndsTheImport)
{
    open();
    importFile(fixture("import-blanks.xlsx"), {{{"房号", "房号"}, {"租户", "租户名称"}}});
    EXPECT_EQ(imported("ROOM_ID, CLIENT_NAME"), (QStringList{"201|甲", "202|乙"})) << "99 blank rows are passed over, the 100th stops";
    EXPECT_EQ(answers.texts().last(), QStringLiteral("物业资料导入完成"));
    EXPECT_EQ(storedMapping(), (QStringList{"ROOM_ID=房号@0", "CLIENT_NAME=租户@1"}));
}

TEST_F(RoomImport, ClosingTheMappingImportsNothingAndKeepsTheStoredMapping)
{
    storeMapping({{"ROOM_ID", "房号"}});
    open();
    importFile(fixture("import-rooms.xlsx"), {{{"租户 ", "租户名称"}}, false});
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("建议批处理前做个数据备份，是否继续批量导入 ?")});
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE")), 0);
    EXPECT_EQ(storedMapping(), QStringList{"ROOM_ID=房号@0"});
}

// Twelve hundred rows within one second into one node: the node gives out the order
// numbers 001 to 999, each once; the rows after the 999th are refused and listed, every
// other one is imported under an identifier of its own.
TEST_F(RoomImport, TwelveHundredRowsFillTheNodesOrderNumbers)
{
    const QString path = temp.filePath(QStringLiteral("many.xlsx"));
    {
        zq::XlsxWriter sheet(path, QStringLiteral("物业"));
        sheet.WriteText(0, 0, QStringLiteral("房号"));
        sheet.WriteText(0, 1, QStringLiteral("面积"));
        for (int i = 1; i <= 1200; ++i) {
            sheet.WriteText(i, 0, QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')));
            sheet.WriteNumber(i, 1, 50 + i / 100.0);
        }
        ASSERT_TRUE(sheet.Close());
    }
    open();
    form->Query.Clock = [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); };
    QStringList failed;
    importFile(path, {{{"房号", "房号"}, {"面积", "建筑面积"}}}, &failed);
    const QString refused = failed.join(QLatin1Char('\n'));
    EXPECT_TRUE(refused.contains(QStringLiteral("R1000")) && refused.contains(QStringLiteral("R1200"))) << refused.toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("R0999"))) << refused.toStdString();
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE")), 999);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(DISTINCT ROOM_RECORD_ID) FROM ZQ_ROOM_TABLE")).toInt(), 999);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(DISTINCT ROOM_ORDER) FROM ZQ_ROOM_TABLE")).toInt(), 999);
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE"), QStringLiteral("ROOM_ID = 'R0777' AND ROOM_BUILD_AREA = 57.77")), 1);
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE"), QStringLiteral("ROOM_ORDER = '001001999' AND ROOM_ID = 'R0999'")), 1);
}

// A refused row is listed with the workbook's row, the room column, the value and the
// reason; the rows around it are imported, and the bar stands at its end afterwards.
TEST_F(RoomImport, ARefusedRowNamesItsRowFieldAndValue)
{
    const QString longName = QString(16, QChar(0x540D)); // 32 wide, the column takes 30
    struct Row {
        const char* room;
        QString name;
        const char* area;
        const char* date;
        QString refusal; // empty: imported
    };
    const Row rows[] = {
        {"301", QStringLiteral("甲"), "80", "2024-01-01", {}},
        {"302", QStringLiteral("乙"), "大约八十", "2024-01-01", QStringLiteral("Excel第3行 建筑面积 “大约八十”：不是数字")},
        {"303", longName, "80", "2024-01-01", QStringLiteral("Excel第4行 租户名称 “") + longName + QStringLiteral("”：超出字段宽度30")},
        {"304", QStringLiteral("丁"), "80", "2024-02-30", QStringLiteral("Excel第5行 合同起日 “2024-02-30”：不是日期")},
        {"305", QStringLiteral("戊"), "90.5", "2024-03-01", {}},
    };
    const QString path = temp.filePath(QStringLiteral("refused.xlsx"));
    {
        zq::XlsxWriter sheet(path, QStringLiteral("物业"));
        const char* heads[] = {"房号", "租户", "面积", "合同起日"};
        for (int c = 0; c < 4; ++c) sheet.WriteText(0, c, QString::fromUtf8(heads[c]));
        int r = 0;
        for (const Row& row : rows) {
            ++r;
            sheet.WriteText(r, 0, QString::fromUtf8(row.room));
            sheet.WriteText(r, 1, row.name);
            sheet.WriteText(r, 2, QString::fromUtf8(row.area));
            sheet.WriteText(r, 3, QString::fromUtf8(row.date));
        }
        ASSERT_TRUE(sheet.Close());
    }
    storeMapping({{"ROOM_ID", "房号"}, {"CLIENT_NAME", "租户"}, {"ROOM_BUILD_AREA", "面积"}, {"ROOM_DATE_FIELD1", "合同起日"}});
    open();
    QStringList failed;
    importFile(path, {}, &failed);
    QStringList expected, importedRooms;
    for (const Row& row : rows) {
        if (row.refusal.isEmpty()) {
            importedRooms << QString::fromUtf8(row.room);
            continue;
        }
        expected << QStringLiteral("物业资料:") + QString::fromUtf8(row.room) << row.name << QString::fromUtf8(row.area)
                 << QStringLiteral("该物业资料导入过程发生错误，没能导入到物业资料库中") << row.refusal << QString(50, QLatin1Char('-'));
    }
    EXPECT_EQ(failed, expected);
    EXPECT_EQ(imported(), importedRooms);
    EXPECT_EQ(imported("ROOM_ORDER"), (QStringList{"001001001", "001001002"})) << "a refused row takes no order number";
    EXPECT_TRUE(barFullAtErrors);
    // The list says it all: no box for a row the database refused.
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("建议批处理前做个数据备份，是否继续批量导入 ?"), QStringLiteral("是否开始导入 ?"),
                                            QStringLiteral("物业资料导入完成")}));
}

// A row a key of the database refuses (here one on the room number, standing for any
// unique index) is listed as refused, whatever the import draws for it again, and no
// column is named for it; the rows
// before and after it are imported, and no box is shown for it.
TEST_F(RoomImport, ARowAKeyOfTheDatabaseRefusesIsListedAndTheOthersImported)
{
    t.db().ExecRaw(QStringLiteral("CREATE UNIQUE INDEX TEST_ROOM_NUMBER ON ZQ_ROOM_TABLE (ROOM_ID)"));
    const char* const rows[][2] = {{"401", "甲"}, {"402", "乙"}, {"401", "丙"}, {"403", "丁"}};
    const QString path = temp.filePath(QStringLiteral("key.xlsx"));
    {
        zq::XlsxWriter sheet(path, QStringLiteral("物业"));
        sheet.WriteText(0, 0, QStringLiteral("房号"));
        sheet.WriteText(0, 1, QStringLiteral("租户"));
        int r = 0;
        for (const auto& row : rows) {
            ++r;
            sheet.WriteText(r, 0, QString::fromUtf8(row[0]));
            sheet.WriteText(r, 1, QString::fromUtf8(row[1]));
        }
        ASSERT_TRUE(sheet.Close());
    }
    storeMapping({{"ROOM_ID", "房号"}, {"CLIENT_NAME", "租户"}});
    open();
    QStringList failed;
    importFile(path, {}, &failed);
    EXPECT_EQ(imported("ROOM_ID, CLIENT_NAME"), (QStringList{"401|甲", "402|乙", "403|丁"}));
    // The sheet's first two cells, the general text, the row and the reason, the rule.
    ASSERT_EQ(failed.size(), 5) << failed.join(u'|').toStdString();
    EXPECT_EQ(failed.mid(0, 3), (QStringList{"物业资料:401", "丙", "该物业资料导入过程发生错误，没能导入到物业资料库中"}));
    // Which key refused is not known: the line blames no column (least of all the record
    // id the import drew afresh each time).
    EXPECT_EQ(failed[3], QStringLiteral("Excel第4行：数据库主键重复"));
    EXPECT_EQ(failed[4], QString(50, QLatin1Char('-')));
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("建议批处理前做个数据备份，是否继续批量导入 ?"), QStringLiteral("是否开始导入 ?"),
                                            QStringLiteral("物业资料导入完成")}));
}

TEST_F(RoomImport, TheImportWindowRefusesWithoutAReadableFile)
{
    TSelectRoomExcelIntoForm w;
    w.Create();
    w.RoomTypeId = QStringLiteral("001001");
    TZQQuery rooms;
    w.RoomQuery = &rooms;
    ASSERT_TRUE(formtest::ShowActive(&w));
    QTest::mouseClick(w.Button_Into, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须选择要导入物业资料的Excel文件")});
    EXPECT_EQ(QApplication::focusWidget(), w.ZQEdit_File);

    const QString broken = temp.filePath(QStringLiteral("rooms.xls"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no workbook at all");
    f.close();
    answers.clear();
    EXPECT_FALSE(w.OpenExcelFile(broken));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Excel文件:") + broken + QStringLiteral("\n该文件打开过程发生错误,数据不能导入")});
    EXPECT_EQ(w.GridArea->currentWidget(), w.DBGrid2);
    answers.clear();
    QTest::mouseClick(w.Button_Into, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("没有打开Excel文件")});

    // A cell longer than a spreadsheet program allows.
    const QString hostile = temp.filePath(QStringLiteral("hostile.xlsx"));
    ASSERT_TRUE(sheettest::WriteZipParts(
        hostile, sheettest::WorkbookParts("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>房号</t></is></c></row>"
                                          "<row r=\"2\"><c r=\"A2\"><v>101</v></c><c r=\"B2\" t=\"s\"><v>0</v></c></row>",
                                          "<si><t>" + QByteArray(40000, 'x') + "</t></si>")));
    answers.clear();
    EXPECT_FALSE(w.OpenExcelFile(hostile));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Excel文件:") + hostile + QStringLiteral("\n单元格B2的内容超过32767个字符,数据不能导入")});
    EXPECT_EQ(w.GridArea->currentWidget(), w.DBGrid2);

    // Many cells of large texts: 1,700 cells of 30,000 characters hold more than a sheet
    // may hold together, though each alone is within a cell's limit (one shared string
    // named by every cell keeps the file small).
    QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>备注</t></is></c></row>";
    for (int r = 2; r <= 1701; ++r) rows += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"s\"><v>0</v></c></row>";
    const QString heavy = temp.filePath(QStringLiteral("heavy.xlsx"));
    ASSERT_TRUE(sheettest::WriteZipParts(heavy, sheettest::WorkbookParts(rows, "<si><t>" + QByteArray(30000, 'x') + "</t></si>")));
    answers.clear();
    EXPECT_FALSE(w.OpenExcelFile(heavy));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Excel文件:") + heavy + QStringLiteral("\n该文件里的文字合计超过50000000个字符,数据不能导入")});
    EXPECT_EQ(w.GridArea->currentWidget(), w.DBGrid2);

    // A sheet with its header alone.
    const QString empty = temp.filePath(QStringLiteral("empty.xlsx"));
    {
        zq::XlsxWriter sheet(empty, QStringLiteral("物业"));
        sheet.WriteText(0, 0, QStringLiteral("房号"));
        ASSERT_TRUE(sheet.Close());
    }
    ASSERT_TRUE(w.OpenExcelFile(empty));
    answers.clear();
    QTest::mouseClick(w.Button_Into, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Excel文件里没有物业资料")});
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE")), 0);

    // Rows under the header whose cells hold blanks only: no room row.
    const QString blanks = temp.filePath(QStringLiteral("blanks.xlsx"));
    {
        zq::XlsxWriter sheet(blanks, QStringLiteral("物业"));
        sheet.WriteText(0, 0, QStringLiteral("房号"));
        sheet.WriteText(1, 0, QStringLiteral("  "));
        sheet.WriteText(2, 1, QStringLiteral(" "));
        ASSERT_TRUE(sheet.Close());
    }
    ASSERT_TRUE(w.OpenExcelFile(blanks));
    answers.clear();
    QTest::mouseClick(w.Button_Into, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("打开的Excel文件里没有物业资料")});
    EXPECT_EQ(QApplication::focusWidget(), w.ZQEdit_File);
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE")), 0);
}

// The mapping window refuses a column twice on either side and an empty mapping, and
// replaces the stored mapping as a whole or not at all.
TEST_F(RoomImport, TheMappingWindowRefusesDoublesAndReplacesTheMappingWhole)
{
    SeedRoomFieldTable();
    // A stored pair whose room column the field table no longer offers.
    storeMapping({{"ROOM_ID", "房号"}, {"ROOM_TEXT_FIELD9", "车位"}});
    MappingWindow window({QStringLiteral("房号"), QStringLiteral("租户"), QStringLiteral("车位")});
    TSelectRoomExcelFieldForm& w = window.w;
    ASSERT_TRUE(formtest::ShowActive(&w));
    auto items = [](QListWidget* l) {
        QStringList out;
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
        return out;
    };
    EXPECT_EQ(items(w.ListBox_Excel), QStringList{"房号"});
    EXPECT_EQ(items(w.ListBox_Room), QStringList{"房号"});
    EXPECT_EQ(w.ComboBox_Room->count(), 13);
    auto add = [&](const char* excel, const char* room) {
        w.ComboBox_Excel->setCurrentIndex(w.ComboBox_Excel->findText(QString::fromUtf8(excel)));
        w.ComboBox_Room->setCurrentIndex(w.ComboBox_Room->findText(QString::fromUtf8(room)));
        QTest::mouseClick(w.SpeedButton_Add, Qt::LeftButton);
    };
    add("房号", "租户名称");
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("已有此项EXCEL导入字段")});
    EXPECT_EQ(QApplication::focusWidget(), w.ComboBox_Excel);
    answers.clear();
    add("租户", "房号");
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("已有此项物业资料导入字段")});
    EXPECT_EQ(QApplication::focusWidget(), w.ComboBox_Room);
    answers.clear();
    add("租户", "租户名称");
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(items(w.ListBox_Excel), (QStringList{"房号", "租户"}));

    // Selecting in one list selects the same pair in the other; removing takes both.
    w.ListBox_Room->setCurrentRow(0);
    EXPECT_EQ(w.ListBox_Excel->currentRow(), 0);
    QTest::mouseClick(w.SpeedButton_Delete, Qt::LeftButton);
    EXPECT_EQ(items(w.ListBox_Excel), QStringList{"租户"});
    EXPECT_EQ(items(w.ListBox_Room), QStringList{"租户名称"});

    // A failing write leaves the old mapping as it was.
    refuseInserts("ZQ_INTO_ROOM_FIELD_TABLE");
    QTest::mouseClick(w.Button_ok, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("数据保存过程发生错误")});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(storedMapping(), (QStringList{"ROOM_ID=房号@0", "ROOM_TEXT_FIELD9=车位@1"}));
    dropTrigger("ZQ_INTO_ROOM_FIELD_TABLE", "insert");
    answers.clear();
    QTest::mouseClick(w.Button_ok, Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(storedMapping(), QStringList{"CLIENT_NAME=租户@0"}) << "the pair no longer offered went";

    // An empty mapping is refused.
    TSelectRoomExcelFieldForm second;
    second.Create();
    second.FieldQuery = &window.fields;
    second.ExcelColumns = w.ExcelColumns;
    ASSERT_TRUE(formtest::ShowActive(&second));
    answers.clear();
    QTest::mouseClick(second.Button_ok, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("没有设置要导入的字段")});
    EXPECT_TRUE(second.isVisible());
}

// Two workstations confirm their mappings at one moment: the second waits for the first
// and then replaces its mapping whole, saying nothing; a first that holds on longer than a
// write waits is importing, and the second says so and keeps what is stored.
TEST_F(RoomImport, TwoWorkstationsConfirmingTheirMappingsAtOnceSaveOneAfterTheOther)
{
    SeedRoomFieldTable();
    zq::Database& other = t.openSecond();
    // What the other workstation's "确定" writes, in its own transaction.
    auto otherSaves = [&other] {
        other.Exec(QStringLiteral("DELETE FROM ZQ_INTO_ROOM_FIELD_TABLE"));
        other.Exec(QStringLiteral("INSERT INTO ZQ_INTO_ROOM_FIELD_TABLE (TABLE_FIELD_NAME, EXCEL_FIELD_NAME, FIELD_ORDER) "
                                  "VALUES ('ROOM_ID', '房号', 0)"));
        other.Exec(QStringLiteral("INSERT INTO ZQ_INTO_ROOM_FIELD_TABLE (TABLE_FIELD_NAME, EXCEL_FIELD_NAME, FIELD_ORDER) "
                                  "VALUES ('CLIENT_NAME', '租户', 1)"));
    };
    struct Case {
        const char* name;
        bool storedBefore; // a mapping is stored before either confirms
        bool holdsOn;      // the other workstation keeps its transaction open past the wait
    } const cases[] = {
        {"nothing stored yet", false, false},
        {"a mapping stored", true, false},
        {"the other one holds on", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_INTO_ROOM_FIELD_TABLE"));
        if (c.storedBefore) storeMapping({{"ROOM_ID", "房号"}});
        MappingWindow window({QStringLiteral("房号"), QStringLiteral("面积")});
        TSelectRoomExcelFieldForm& w = window.w;
        ASSERT_TRUE(formtest::ShowActive(&w));
        w.ListBox_Excel->clear();
        w.ListBox_Room->clear();
        w.ComboBox_Excel->setCurrentIndex(w.ComboBox_Excel->findText(QStringLiteral("面积")));
        w.ComboBox_Room->setCurrentIndex(w.ComboBox_Room->findText(QStringLiteral("建筑面积")));
        QTest::mouseClick(w.SpeedButton_Add, Qt::LeftButton);
        answers.clear();

        if (c.holdsOn) {
            other.StartTransaction();
            ASSERT_TRUE(other.ClaimWaiting(RoomImportMappingClaim));
            otherSaves();
            QTest::mouseClick(w.Button_ok, Qt::LeftButton);
            EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("其它工作站正在导入物业资料,请等它导入完成后再确定")});
            EXPECT_TRUE(w.isVisible());
            other.Rollback();
            EXPECT_EQ(storedMapping(), QStringList{"ROOM_ID=房号@0"}) << "what was stored stays";
            answers.clear();
            QTest::mouseClick(w.Button_ok, Qt::LeftButton);
        } else {
            // The other workstation is in the middle of its save when this one confirms.
            std::promise<void> claimed;
            std::thread saving([&] {
                other.StartTransaction();
                other.ClaimWaiting(RoomImportMappingClaim);
                otherSaves();
                claimed.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                other.Commit();
            });
            claimed.get_future().wait();
            QTest::mouseClick(w.Button_ok, Qt::LeftButton);
            saving.join();
        }
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(storedMapping(), QStringList{"ROOM_BUILD_AREA=面积@0"}) << "the mapping confirmed last, whole";
    }
}

} // namespace
