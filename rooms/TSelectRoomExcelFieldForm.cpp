/*
 * Lets the user pair Excel columns with room fields and stores the pairs as the import mapping.
 * Each showing refills the boxes from FieldQuery, ExcelColumns and the saved mapping. The two list
 * boxes are parallel: row i of one belongs to row i of the other, so adding, deleting and
 * selecting always treat both. The lists show captions, while the table stores field names;
 * Captions and Names, filled side by side, translate between them. Nothing is written until
 * Button_okClick replaces the whole mapping in one transaction.
 */
#include "rooms/TSelectRoomExcelFieldForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/RefusedWrite.h"
#include "core/SaveTexts.h"
#include "core/TZQQuery.h"
#include "platform/db/Database.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kMappingSelect = QStringLiteral("SELECT * FROM ZQ_INTO_ROOM_FIELD_TABLE  ORDER BY FIELD_ORDER");
// Shown both when the claim is not obtained and when the database reports a lock.
const QString kOtherImporting = QStringLiteral("其它工作站正在导入物业资料,请等它导入完成后再确定");

// Reads by row number, so the loops below need no cursor movement. A column the dataset does not
// have gives empty text.
QString text(const zq::Dataset& ds, int row, const char* field)
{
    const zq::Field* f = ds.FindField(QString::fromLatin1(field));
    return f ? ds.CellValue(row, f->FieldNo()).toString() : QString();
}

// Copies the texts in row order, so equal indexes in the copies of the two lists still form a
// pair.
QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

} // namespace

// Places the controls at fixed positions and connects them; the boxes stay empty until showEvent
// fills them.
TSelectRoomExcelFieldForm::TSelectRoomExcelFieldForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SelectRoomExcelFieldForm"));
    setWindowTitle(QStringLiteral("EXCEL导入字段设置窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(498, 423);

    auto label = [this](const char* name, const QString& caption, int left) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(left, 12, 180, 16);
        return l;
    };
    Label_Excel = label("Label_Excel", QStringLiteral("EXCEL字段"), 16);
    Label_Room = label("Label_Room", QStringLiteral("物业字段"), 216);
    auto combo = [this](const char* name, int left) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(false);
        c->setGeometry(left, 32, 190, 24);
        return c;
    };
    ComboBox_Excel = combo("ComboBox_Excel", 16);
    ComboBox_Room = combo("ComboBox_Room", 216);
    auto list = [this](const char* name, int left) {
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(left, 60, 190, 260);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        return l;
    };
    ListBox_Excel = list("ListBox_Excel", 16);
    ListBox_Room = list("ListBox_Room", 216);
    auto tool = [this](const char* name, const QString& caption, const QString& hint, int top) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolTip(hint);
        b->setGeometry(420, top, 60, 28);
        return b;
    };
    SpeedButton_Add = tool("SpeedButton_Add", QStringLiteral("增加"), QStringLiteral("增加导入字段"), 60);
    SpeedButton_Delete = tool("SpeedButton_Delete", QStringLiteral("删除"), QStringLiteral("删除导入字段"), 96);
    Label_Note1 = new QLabel(QStringLiteral("注意: 物业的日期字段只能导入Excel 里的日期资料,数据字段只能导入Excel 里"), this);
    Label_Note1->setObjectName(QStringLiteral("Label_Note1"));
    Label_Note1->setGeometry(16, 328, 470, 16);
    Label_Note2 = new QLabel(QStringLiteral("的数据资料,字符字段可以导入任意类型的资料,包括日期和数据资料。"), this);
    Label_Note2->setObjectName(QStringLiteral("Label_Note2"));
    Label_Note2->setGeometry(16, 346, 470, 16);
    auto button = [this](const char* name, const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setGeometry(left, 380, 75, 27);
        return b;
    };
    Button_ok = button("Button_ok", QStringLiteral("确定"), 160);
    Button_Close = button("Button_Close", QStringLiteral("关闭"), 260);

    BindClick(SpeedButton_Add, [this](QObject*) { SpeedButton_AddClick(); });
    BindClick(SpeedButton_Delete, [this](QObject*) { SpeedButton_DeleteClick(); });
    BindClick(Button_ok, [this](QObject*) { Button_okClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
    // Each list reports its current row to the same method, so a click in either one marks the
    // whole pair.
    connect(ListBox_Excel, &QListWidget::currentRowChanged, this, [this](int row) { selectInBoth(row); });
    connect(ListBox_Room, &QListWidget::currentRowChanged, this, [this](int row) { selectInBoth(row); });
}

// Reloads everything at each real showing, so pairs added or deleted before a cancel are gone the
// next time. Spontaneous shows, such as restoring the window, are left out, as they would discard
// the user's unsaved changes.
void TSelectRoomExcelFieldForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    if (event->spontaneous()) return;
    for (QWidget* w : {static_cast<QWidget*>(ComboBox_Excel), static_cast<QWidget*>(ComboBox_Room),
                       static_cast<QWidget*>(ListBox_Excel), static_cast<QWidget*>(ListBox_Room)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, DefaultEditColor);
        w->setPalette(p);
    }
    fillLists();
}

// Captions[i], Names[i] and item i of ComboBox_Room describe the same field, so the three have to
// be filled in the same loop. If FieldQuery is not set or not open, no room field is offered and
// none of the saved pairs can be shown.
void TSelectRoomExcelFieldForm::fillLists()
{
    ComboBox_Excel->clear();
    ComboBox_Room->clear();
    ListBox_Excel->clear();
    ListBox_Room->clear();
    Captions.clear();
    Names.clear();
    if (FieldQuery && FieldQuery->Active()) {
        for (int r = 0; r < FieldQuery->RecordCount(); ++r) {
            const QString name = text(*FieldQuery, r, "FIELD_NAME");
            // Skipped before all three are filled, so this field is not offered, and a saved pair
            // that uses it is not listed either.
            if (name == QLatin1String("ROOM_TYPE_NAME")) continue;
            const QString caption = text(*FieldQuery, r, "FIELD_DISPLAY_NAME");
            ComboBox_Room->addItem(caption);
            Captions << caption;
            Names << name;
        }
    }
    ComboBox_Excel->addItems(ExcelColumns);
    // Adding items to an empty combo box selects the first one. Setting -1 makes the user choose,
    // and SpeedButton_AddClick takes a negative index as nothing chosen.
    ComboBox_Excel->setCurrentIndex(-1);
    ComboBox_Room->setCurrentIndex(-1);
    if (!IntoFieldQuery) return;
    IntoFieldQuery->CloseQuery();
    IntoFieldQuery->SetSQL(QStringLiteral("SELECT * FROM ZQ_INTO_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER"));
    IntoFieldQuery->OpenWithHooks();
    for (int r = 0; r < IntoFieldQuery->RecordCount(); ++r) {
        // A room column no longer offered is not shown, and goes at the next save.
        const int at = int(Names.indexOf(text(*IntoFieldQuery, r, "TABLE_FIELD_NAME")));
        if (at < 0) continue;
        // The Excel column is listed as it was saved, even when ExcelColumns, the columns offered
        // now, does not contain it.
        ListBox_Excel->addItem(text(*IntoFieldQuery, r, "EXCEL_FIELD_NAME"));
        ListBox_Room->addItem(Captions[at]);
    }
}

// Setting the row in the other list raises its signal and leads back here; the comparison ends
// that round trip, as both rows are then equal.
void TSelectRoomExcelFieldForm::selectInBoth(int row)
{
    for (QListWidget* l : {ListBox_Excel, ListBox_Room})
        if (l->currentRow() != row) l->setCurrentRow(row);
}

// Adds a pair at the end of both lists. An Excel column and a room field may each be used once, so
// both lists are checked before either is changed. Does nothing unless both boxes have a choice.
void TSelectRoomExcelFieldForm::SpeedButton_AddClick()
{
    if (ComboBox_Excel->currentIndex() < 0 || ComboBox_Room->currentIndex() < 0) return;
    const QString excel = ComboBox_Excel->currentText();
    const QString room = ComboBox_Room->currentText();
    if (items(ListBox_Excel).contains(excel)) {
        ShowHintBox(QStringLiteral("已有此项EXCEL导入字段"));
        ComboBox_Excel->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (items(ListBox_Room).contains(room)) {
        ShowHintBox(QStringLiteral("已有此项物业资料导入字段"));
        ComboBox_Room->setFocus(Qt::OtherFocusReason);
        return;
    }
    ListBox_Excel->addItem(excel);
    ListBox_Room->addItem(room);
}

void TSelectRoomExcelFieldForm::SpeedButton_DeleteClick()
{
    // The row is read once, before the first removal: taking an item can move the current row, and
    // selectInBoth carries that over to the other list.
    const int row = ListBox_Excel->currentRow();
    if (row < 0 || row >= ListBox_Room->count()) return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete ListBox_Excel->takeItem(row);
    delete ListBox_Room->takeItem(row);
}

// Replaces the saved mapping with the listed pairs. An empty list is refused, so the stored
// mapping cannot be cleared this way. On a failure the window stays open with its pairs, and the
// user can confirm again.
void TSelectRoomExcelFieldForm::Button_okClick()
{
    if (ListBox_Excel->count() == 0) {
        ShowHintBox(QStringLiteral("没有设置要导入的字段"));
        return;
    }
    zq::Database& db = zq::Database::ByName(QStringLiteral("ZQRoomDataBase"));
    // The old mapping goes only together with the new one's arrival; what went wrong is
    // told once the transaction is over. Another workstation saving its mapping at the same
    // moment is waited for; one that takes longer than a write waits for is importing.
    QString failure;
    try {
        zq::Transaction t(db);
        // Claimed before the first write. When the claim fails, failure is still empty, and the
        // EAbort handler takes that as the sign that another workstation is busy.
        if (!db.ClaimWaiting(RoomImportMappingClaim)) zq::Abort();
        try {
            db.Exec(QStringLiteral("DELETE FROM ZQ_INTO_ROOM_FIELD_TABLE  "));
        } catch (const std::exception& e) {
            // The text is set before the abort, so the EAbort handler keeps it and does not
            // replace it with the message about the other workstation.
            failure = IsConnectionLost(e) ? LostConnectionText : QStringLiteral("旧的要导入的字段设置删除过程发生错误");
            zq::Abort();
        }
        const QStringList excel = items(ListBox_Excel);
        const QStringList rooms = items(ListBox_Room);
        for (int i = 0; i < excel.size(); ++i) {
            // Goes from the caption back to the field name. indexOf returns the first match, so
            // this relies on the captions being different from each other.
            const int at = int(Captions.indexOf(rooms[i]));
            if (at < 0) continue;
            // The row number becomes FIELD_ORDER: three pairs get 0, 1 and 2. As the mapping is
            // read back in that order, the lists look the same at the next showing.
            db.Exec(QStringLiteral("INSERT INTO ZQ_INTO_ROOM_FIELD_TABLE (TABLE_FIELD_NAME, EXCEL_FIELD_NAME, FIELD_ORDER) "
                                   "VALUES (:TABLE_FIELD, :EXCEL_FIELD, :FIELD_ORDER)"),
                    {{QStringLiteral("TABLE_FIELD"), Names[at]}, {QStringLiteral("EXCEL_FIELD"), excel[i]}, {QStringLiteral("FIELD_ORDER"), i}});
        }
        t.commit();
    } catch (const zq::EAbort&) {
        if (failure.isEmpty()) failure = kOtherImporting;
    } catch (const zq::DbError& e) {
        // A lock counts as another workstation importing, a lost connection has its own text, and
        // other database errors get the general save message.
        failure = e.kind() == zq::DbErrorKind::Locked ? kOtherImporting : IsConnectionLost(e) ? LostConnectionText : SaveErrorText;
    } catch (const std::exception&) {
        failure = SaveErrorText;
    }
    if (!failure.isEmpty()) {
        ShowHintBox(failure);
        return;
    }
    // Reopened only after the commit, so that whoever shares this query finds the new mapping once
    // the dialog has closed with OK.
    if (IntoFieldQuery) {
        IntoFieldQuery->CloseQuery();
        IntoFieldQuery->SetSQL(kMappingSelect);
        IntoFieldQuery->OpenWithHooks();
    }
    accept();
}

void TSelectRoomExcelFieldForm::Button_CloseClick() { reject(); }

void TSelectRoomExcelFieldForm::keyPressEvent(QKeyEvent* event)
{
    // "确定" is the dialog's cancel button: Esc confirms.
    if (event->key() == Qt::Key_Escape) {
        // The event ends here; passed on, Esc would reach QDialog's own handling, which rejects.
        // Esc therefore saves like the button, and with an empty list it brings up the same hint.
        ClickIfUsable(Button_ok);
        event->accept();
        return;
    }
    TZQWindow::keyPressEvent(event);
}
