/*
 * Turns the data rows of a workbook's first sheet into rooms under one node. OpenExcelFile fills
 * sheet_, which the grid shows through a model that refers to it, and sets open_. Button_IntoClick
 * checks that there is something to import, lets the mapping window store the column pairs and
 * asks once more; runImport then reads the pairs back and writes row by row inside one
 * transaction. A row that fails is cancelled and noted while the loop goes on, and the notes are
 * shown after the room query has been read again. The import works on sheet_, so a file must be
 * opened first.
 */
#include "rooms/TSelectRoomExcelIntoForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/OneTransaction.h"
#include "core/TreeCodes.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "platform/db/Database.h"
#include "rooms/RoomFields.h"
#include "rooms/ProgressPace.h"
#include "rooms/RoomBatchWriter.h"
#include "rooms/RoomNumbers.h"
#include "rooms/RoomStatuses.h"
#include "rooms/TSelectRoomExcelFieldForm.h"
#include "shell/TErrorMsgForm.h"

#include <QAbstractTableModel>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

#include <algorithm>
#include <memory>

// The sheet's rows under its header, read-only.
class TSheetModel : public QAbstractTableModel {
public:
    // The sheet is held by reference, so the model must be gone before the sheet is replaced or
    // destroyed. The column names are taken once, here.
    explicit TSheetModel(const zq::Sheet& sheet) : sheet_(sheet), names_(sheet.ColumnNames()) {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The header row is not counted: a sheet of 5 rows gives 4, and an empty one gives 0
        // instead of -1.
        return parent.isValid() ? 0 : std::max(0, sheet_.RowCount() - 1);
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(names_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return sheet_.Cell(index.row() + 1, index.column()).AsString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Horizontal) return names_.value(section);
        // Data rows are numbered from 1 without the header, so the grid's row 1 is the row that
        // refusalLine calls 2.
        return section + 1;
    }

private:
    const zq::Sheet& sheet_;
    QStringList names_;
};

namespace {

const QString kDb = QStringLiteral("ZQRoomDataBase");
// Number of blank rows after which runImport stops reading the sheet.
constexpr int kBlankRowsToStop = 100;

// A cell as a room column takes it: text as it stands, numbers in their shortest decimal
// form, dates in ISO; a date column takes the day of a date and time.
QString cellText(const zq::SheetCell& cell, const zq::Field& field)
{
    // A cell holding 2024-03-05 14:30 goes into a date column as "2024-03-05"; other column types
    // get the cell's full text.
    if (cell.type == zq::SheetCellType::DateTime && field.DataType() == zq::FieldType::Date)
        return cell.dateTime.date().toString(QStringLiteral("yyyy-MM-dd"));
    return cell.AsString();
}

bool blankRow(const zq::SheetRow& row)
{
    // A row without cells counts as blank, and so does one whose cells hold only spaces.
    for (const zq::SheetCell& c : row)
        if (!c.AsString().trimmed().isEmpty()) return false;
    return true;
}

QString text(const zq::Dataset& ds, int row, const char* field)
{
    const zq::Field* f = ds.FindField(QString::fromLatin1(field));
    // A column the dataset lacks reads as an empty string, so callers cannot tell it from an empty
    // value.
    return f ? ds.CellValue(row, f->FieldNo()).toString() : QString();
}

// The room columns by name, upper case, with the captions the mapping window shows them by.
QHash<QString, QString> fieldCaptions(const zq::Dataset& fieldTable)
{
    QHash<QString, QString> captions;
    // Should a name occur twice, the later row's caption replaces the earlier one.
    for (int r = 0; r < fieldTable.RecordCount(); ++r)
        captions.insert(text(fieldTable, r, "FIELD_NAME").trimmed().toUpper(), text(fieldTable, r, "FIELD_DISPLAY_NAME").trimmed());
    return captions;
}

QString conversionReason(const zq::ConvertError& e)
{
    switch (e.kind()) {
    case zq::ConvertError::Kind::Date: return QStringLiteral("不是日期");
    case zq::ConvertError::Kind::DateTime: return QStringLiteral("不是日期和时间");
    case zq::ConvertError::Kind::Integer:
    case zq::ConvertError::Kind::Number: return QStringLiteral("不是数字");
    default: return QString::fromUtf8(e.what());
    }
}

// The line of a refused room that says where and why: the workbook's row (as the
// spreadsheet numbers it), the room column and the value it was given, and the reason.
QString refusalLine(int sheetRow, const TRoomRefusal& refusal, const QHash<QString, QString>& captions)
{
    // sheetRow is the index into the sheet's rows, where the header is 0: index 4 is reported as
    // row 5. A refusal with neither field nor reason, as after an unexpected exception, leaves
    // just this part.
    QString line = QStringLiteral("Excel第%1行").arg(sheetRow + 1);
    if (!refusal.field.isEmpty()) {
        // The keys are upper case and the lookup is exact; a column without a caption is shown by
        // its own name.
        const QString caption = captions.value(refusal.field);
        line += QLatin1Char(' ') + (caption.isEmpty() ? refusal.field : caption) + QStringLiteral(" “") + refusal.value +
                QStringLiteral("”");
    }
    if (!refusal.reason.isEmpty()) line += QStringLiteral("：") + refusal.reason;
    return line;
}

} // namespace

TSelectRoomExcelIntoForm::TSelectRoomExcelIntoForm(QWidget* parent) : TZQWindow(parent), QyFieldName(this), QyIntoField(this)
{
    setObjectName(QStringLiteral("SelectRoomExcelIntoForm"));
    setWindowTitle(QStringLiteral("物业资料从Excel文件导入窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(880, 480);

    Label1 = new QLabel(QStringLiteral("选择记录物业资料的Excel文件(为防止导入错误或重复的物业资料，建议先将物业资料导入到一个没物业资料的物业项目里，然后再移动到选择的物业项目)"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setGeometry(12, 6, 856, 34);
    ZQEdit_File = new TZQComboEdit(this);
    ZQEdit_File->setObjectName(QStringLiteral("ZQEdit_File"));
    ZQEdit_File->SetGlyphKind(gkEllipsis);
    ZQEdit_File->SetDirectInput(false);
    ZQEdit_File->SetReadOnly(true);
    ZQEdit_File->setGeometry(12, 42, 856, 22);

    GridArea = new QStackedWidget(this);
    GridArea->setObjectName(QStringLiteral("GridArea"));
    GridArea->setGeometry(12, 70, 856, 340);
    auto grid = [this](const char* name) {
        auto* g = new QTableView(GridArea);
        g->setObjectName(QString::fromLatin1(name));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        GridArea->addWidget(g);
        return g;
    };
    DBGrid1 = grid("DBGrid1");
    DBGrid2 = grid("DBGrid2");
    DBGrid2->horizontalHeader()->setVisible(false);
    GridArea->setCurrentWidget(DBGrid2);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(12, 416, 856, 16);
    // A range of 0 to 0 would make Qt draw a busy indicator, so the maximum is kept at 1 or more
    // here and wherever the range is set again.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    Button_Into = new QPushButton(QStringLiteral("开始导入"), this);
    Button_Into->setObjectName(QStringLiteral("Button_Into"));
    // Dialog buttons are auto-default in Qt, and Enter could then press this one and start an
    // import; both buttons have it switched off.
    Button_Into->setAutoDefault(false);
    Button_Into->setGeometry(340, 442, 90, 28);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    Button_Close->setGeometry(450, 442, 90, 28);

    // The file may be an .xls or an .xlsx workbook, in any letter case.
    OpenDialog = new QFileDialog(this, QStringLiteral("选择记录客户资料的Excel文件"), QString(),
                                 QStringLiteral("Excel (*.xls *.xlsx *.XLS *.XLSX)"));
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);

    QyFieldName.Name = QStringLiteral("QyFieldName");
    QyFieldName.SetDatabaseName(kDb);
    QyFieldName.SetSQL(QStringLiteral("SELECT * FROM SYS_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER"));
    QyIntoField.Name = QStringLiteral("QyIntoField");
    QyIntoField.SetDatabaseName(kDb);
    QyIntoField.SetTableName(QStringLiteral("ZQ_INTO_ROOM_FIELD_TABLE"));
    // Mapping rows are keyed by the room column, so a changed spreadsheet column is an update of
    // the row and not a new key.
    UpdateIntoField = zq::UpdateSql::ForTable(QStringLiteral("ZQ_INTO_ROOM_FIELD_TABLE"),
                                              {"TABLE_FIELD_NAME", "EXCEL_FIELD_NAME", "FIELD_ORDER"},
                                              {QStringLiteral("TABLE_FIELD_NAME")});
    QyIntoField.UpdateObject = &UpdateIntoField;
    QyIntoField.CachedUpdates = true;

    ZQEdit_File->OnButtonClick = [this](QObject*) { ZQEdit_FileButtonClick(); };
    BindClick(Button_Into, [this](QObject*) { Button_IntoClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
}

TSelectRoomExcelIntoForm::~TSelectRoomExcelIntoForm()
{
    // Detaches the grid's model while the grid still exists, so this has to come before the
    // controls are deleted.
    closeExcel();
    DeleteControls(this);
}

void TSelectRoomExcelIntoForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not move the focus back to the file box.
    if (event->spontaneous()) return;
    ZQEdit_File->SetColor(DefaultEditColor);
    ZQEdit_File->SetFocusColor(DefaultFocusColor);
    ZQEdit_File->setFocus(Qt::OtherFocusReason);
}

void TSelectRoomExcelIntoForm::closeExcel()
{
    // The order matters: the grid lets go of the model, then the model goes, and only then is the
    // sheet it refers to emptied.
    DBGrid1->setModel(nullptr);
    model_.reset();
    sheet_ = {};
    open_ = false;
}

void TSelectRoomExcelIntoForm::ZQEdit_FileButtonClick()
{
    // Cancelling the file dialog leaves a sheet opened earlier in place, because closeExcel runs
    // only once a path has been chosen.
    if (ExecModal(*OpenDialog) != QDialog::Accepted) return;
    const QString path = OpenDialog->selectedFiles().value(0);
    if (path.isEmpty()) return;
    OpenExcelFile(path);
}

bool TSelectRoomExcelIntoForm::OpenExcelFile(const QString& path)
{
    // The old sheet is dropped before the new file is read. After a failed read the box shows the
    // new path but open_ is false, so Button_IntoClick refuses instead of importing the previous
    // file's rows.
    closeExcel();
    ZQEdit_File->setText(path);
    zq::SheetResult read = zq::ReadFirstSheet(path.trimmed());
    if (!read.Ok()) {
        GridArea->setCurrentWidget(DBGrid2);
        const QString why = read.error == zq::SheetError::TextTooLong
                                ? QStringLiteral("单元格%1的内容超过%2个字符,数据不能导入").arg(read.cell).arg(zq::kMaxCellCharacters)
                            : read.error == zq::SheetError::TooMuchText
                                ? QStringLiteral("该文件里的文字合计超过%1个字符,数据不能导入").arg(zq::kMaxSheetCharacters)
                                : QStringLiteral("该文件打开过程发生错误,数据不能导入");
        ShowHintBox(QStringLiteral("Excel文件:") + path + QStringLiteral("\n") + why);
        ZQEdit_File->setFocus(Qt::OtherFocusReason);
        return false;
    }
    sheet_ = std::move(read.sheet);
    open_ = true;
    // Built only after sheet_ has its final content, since the model reads its column names at
    // construction.
    model_ = std::make_unique<TSheetModel>(sheet_);
    DBGrid1->setModel(model_.get());
    const int width = DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 15;
    for (int c = 0; c < model_->columnCount(); ++c) DBGrid1->setColumnWidth(c, width);
    GridArea->setCurrentWidget(DBGrid1);
    ProgressBar1->setRange(0, std::max(1, model_->rowCount()));
    ProgressBar1->setValue(0);
    return true;
}

void TSelectRoomExcelIntoForm::Button_IntoClick()
{
    auto refuse = [this](const char* text) {
        ShowHintBox(QString::fromUtf8(text));
        ZQEdit_File->setFocus(Qt::OtherFocusReason);
    };
    if (ZQEdit_File->text().trimmed().isEmpty()) return refuse("必须选择要导入物业资料的Excel文件");
    if (!open_) return refuse("没有打开Excel文件");
    // Must stay ahead of the blank check below, which starts at the second row and needs the
    // header row to exist.
    if (sheet_.RowCount() < 2) return refuse("Excel文件里没有物业资料");
    // Rows under the header whose cells are all blank hold no room either.
    if (std::all_of(sheet_.rows.begin() + 1, sheet_.rows.end(), blankRow)) return refuse("打开的Excel文件里没有物业资料");
    if (!RoomQuery) return;

    // Read afresh for the mapping window and left open afterwards, because runImport takes the
    // column captions from it.
    QyFieldName.CloseQuery();
    QyFieldName.SetSQL(QStringLiteral("SELECT * FROM SYS_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER"));
    QyFieldName.OpenWithHooks();
    TSelectRoomExcelFieldForm mapping;
    mapping.FieldQuery = &QyFieldName;
    mapping.IntoFieldQuery = &QyIntoField;
    mapping.ExcelColumns = sheet_.ColumnNames();
    if (ExecModal(mapping) != QDialog::Accepted) {
        accept();
        return;
    }
    // Answering no keeps this window and its sheet open, while the mapping confirmed a moment ago
    // stays stored.
    if (!AskYesNo(QStringLiteral("是否开始导入"))) return;
    runImport();
    ShowInfoBox(QStringLiteral("物业资料导入完成"));
    accept();
}

void TSelectRoomExcelIntoForm::runImport()
{
    TZQQuery& source = *RoomQuery;
    zq::Database& db = source.Db();
    Imported = 0;
    ErrorLines.clear();
    const int rowCount = sheet_.RowCount() - 1;
    ProgressBar1->setRange(0, std::max(1, rowCount));
    ProgressBar1->setValue(0);
    // The refused rows' lines, shown in the message window once the run is over.
    QStringList refused;

    // Each spreadsheet column and the room column it goes into, the first stored pair for
    // its (trimmed) name deciding. Only the room columns of the field table's kinds are
    // written: a stored pair can never reach the record identifier or the node.
    QyIntoField.CloseQuery();
    // Read again here because the mapping window may just have replaced the stored pairs.
    QyIntoField.SetSQL(QStringLiteral("SELECT * FROM ZQ_INTO_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER"));
    QyIntoField.OpenWithHooks();
    const TRecordCardDescriptor& kinds = RoomFieldDescriptor();
    std::vector<std::pair<int, QString>> columns;
    const QStringList names = sheet_.ColumnNames();
    for (int c = 0; c < names.size(); ++c) {
        for (int r = 0; r < QyIntoField.RecordCount(); ++r) {
            if (text(QyIntoField, r, "EXCEL_FIELD_NAME").trimmed() != names[c].trimmed()) continue;
            const QString field = text(QyIntoField, r, "TABLE_FIELD_NAME").trimmed().toUpper();
            // The search ends at the first pair with this name even if its room column is not a
            // known kind; the sheet column is then left out rather than matched to a later pair.
            if (kinds.KindOfColumn(field)) columns.emplace_back(c, field);
            break;
        }
    }
    const QString namePath = RoomTypeNamePath(RoomTypeId);
    const QString orderPath = RoomTypeOrderPath(RoomTypeId);

    // The rooms are added through a query of the room table with the room query's rules
    // and statements, which lets each room go once it is written: the rooms already filed
    // are not read again and again, however many there are.
    TZQQuery rooms(this);
    rooms.Name = QStringLiteral("QyIntoRoom");
    rooms.SetDatabaseName(source.DatabaseName());
    rooms.Loading = true;
    rooms.SetTableName(source.TableName().isEmpty() ? QStringLiteral("ZQ_ROOM_TABLE") : source.TableName());
    rooms.Loading = false;
    rooms.SetSQL(QStringLiteral("SELECT * FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID IS NULL"));
    rooms.UpdateObject = source.UpdateObject;
    rooms.CachedUpdates = source.CachedUpdates;
    rooms.SqlType = source.SqlType;
    rooms.UserName = source.UserName;
    rooms.WorkDate = source.WorkDate;
    rooms.WorkMonth = source.WorkMonth;
    rooms.DayStamp = source.DayStamp;
    rooms.Clock = source.Clock;
    rooms.SetInsertData(source.InsertData());
    rooms.SetCheckData(source.CheckData());
    rooms.SetFieldsData(source.FieldsData());

    rooms.OpenWithHooks();
    // The room columns the sheet's columns go into, and the captions the clerk knows them by.
    std::vector<std::pair<int, zq::Field*>> targets;
    // Fields are looked up once for all rows, which needs the query open. A mapped column that the
    // query lacks is dropped without a message.
    for (const auto& [column, field] : columns)
        if (zq::Field* f = rooms.FindField(field)) targets.emplace_back(column, f);
    const QHash<QString, QString> captions = fieldCaptions(QyFieldName);

    int counter = 0;
    int blanks = 0;
    {
        // The enclosing block ends the writer's life before rooms is closed further down.
        TRoomBatchWriter writer(rooms);
        // What a refused room tells is told once the import's transaction is over.
        InOneTransaction(db, [&](zq::Transaction& t) {
            TProgressPace pace(rowCount);
            for (int r = 1; r <= rowCount; ++r) {
                if (pace.Due(r - 1)) ProgressBar1->setValue(r - 1);
                const zq::SheetRow& row = sheet_.rows[r];
                if (blankRow(row)) {
                    // The count is not reset by a filled row: the 100th blank row of the whole run
                    // ends the loop, wherever the blanks lie. Rooms written before it are still
                    // committed.
                    if (++blanks >= kBlankRowsToStop) break;
                    continue;
                }
                // Fresh for each row, so a reason from an earlier row cannot appear under this
                // one. It has to be filled before the jump to the handler below.
                TRoomRefusal refusal;
                try {
                    writer.Append(counter);
                    rooms.FieldByName(QStringLiteral("ROOM_TYPE_ID")).SetAsString(RoomTypeId);
                    for (const auto& [column, f] : targets) {
                        const QString cell = cellText(sheet_.Cell(r, column), *f);
                        try {
                            f->SetAsString(cell);
                        } catch (const zq::ConvertError& e) {
                            refusal = {f->FieldName(), cell, conversionReason(e)};
                            throw;
                        }
                    }
                    // Advanced only after all cells converted. A row refused for a bad cell leaves
                    // the counter as it was for the next Append; a row refused from here on has
                    // already moved it.
                    counter = NextRoomCounter(counter);
                    // Set after the sheet's cells, so the node's path replaces an address that
                    // came from the sheet.
                    rooms.FieldByName(QStringLiteral("ROOM_ADD")).SetAsString(namePath);
                    // A node that has given out serial 999 takes no more rooms.
                    if (!writer.DrawOrder(RoomTypeId, orderPath)) {
                        refusal = {QStringLiteral("ROOM_ORDER"), {}, RoomOrderFullText()};
                        zq::Abort();
                    }
                    zq::Field& status = rooms.FieldByName(QStringLiteral("STATUS"));
                    // A status given in the sheet wins; the initial one fills the gap only.
                    if (status.AsString().isEmpty()) status.SetAsString(InitialRoomStatus);
                    if (!writer.Save()) {
                        refusal = writer.Refusal();
                        zq::Abort();
                    }
                    ++Imported;
                } catch (...) {
                    // Whatever was thrown, the half-filled room is discarded and the loop moves
                    // on. Nothing is rethrown, so one bad row does not undo the rooms saved before
                    // it.
                    writer.Cancel();
                    // Enough leading cells to recognise the row: four or more columns show three,
                    // two or three show two, otherwise one.
                    const int shown = names.size() > 3 ? 3 : names.size() > 1 ? 2 : 1;
                    QString line = QStringLiteral("物业资料:");
                    for (int c = 0; c < shown; ++c) {
                        if (c > 0) line += QLatin1Char('\n');
                        line += sheet_.Cell(r, c).AsString();
                    }
                    line += QStringLiteral("\n") + QStringLiteral("该物业资料导入过程发生错误，没能导入到物业资料库中");
                    refused << line << refusalLine(r, refusal, captions) << QString(50, QLatin1Char('-'));
                }
            }
            t.commit();
        });
    }
    // The run is over, whatever stopped it: the bar stays full while its outcome is shown.
    ProgressBar1->setValue(ProgressBar1->maximum());
    rooms.CloseQuery();
    // The room query shows what it holds now.
    if (source.Active() && !source.Editing()) {
        // Reached only when the opener's query is open and not being edited, so a pending edit
        // there is not thrown away by the reload.
        source.CloseQuery();
        source.OpenWithHooks();
    }
    if (refused.isEmpty()) return;
    TErrorMsgForm errors;
    for (const QString& line : refused) errors.AddLine(line);
    // Copied before the window is shown, so the lines outlast it; after a run without refusals
    // ErrorLines stays empty from the clearing at the start.
    ErrorLines = errors.Lines();
    ExecModal(errors);
}

void TSelectRoomExcelIntoForm::Button_CloseClick() { reject(); }

void TSelectRoomExcelIntoForm::keyPressEvent(QKeyEvent* event)
{
    // "开始导入" is the window's cancel button: Esc starts the import.
    if (event->key() == Qt::Key_Escape) {
        ClickIfUsable(Button_Into);
        event->accept();
        return;
    }
    TZQWindow::keyPressEvent(event);
}
