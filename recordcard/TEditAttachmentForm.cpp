#include "recordcard/TEditAttachmentForm.h"

#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/OneTransaction.h"
#include "core/SaveTexts.h"
#include "core/StoredRowDelete.h"
#include "core/TZQQuery.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/InputLeave.h"
#include "framework/windows/RowButtons.h"
#include "framework/windows/ScreenFit.h"
#include "platform/db/Database.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/TSelectAttachmentForm.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QString word(const TAttachmentDescriptor& s, const char* document, const char* picture)
{
    return QString::fromUtf8(s.Pictures ? picture : document);
}

QString nameAfterFolder(const QString& path)
{
    // The chosen file's own name, whichever separator its folder was written with.
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut >= 0 ? path.mid(cut + 1) : path;
}

bool pictureExtension(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    const QString ext = name.mid(dot).toUpper();
    return ext == QLatin1String(".BMP") || ext == QLatin1String(".JPG") || ext == QLatin1String(".JPEG");
}

bool rowIdTaken(const TAttachmentDescriptor& store, zq::Database& db, const QString& id)
{
    if (attachments::Exists(id)) return true;
    return db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :ID").arg(store.Table, store.RowIdColumn()),
                          {{QStringLiteral("ID"), id}})
               .toInt() != 0;
}

} // namespace

QString AttachmentHeader(const QString& headerText, const QString& heading, const QString& keyCaption,
                         const QString& number)
{
    if (!headerText.isEmpty()) return headerText;
    return heading + QStringLiteral("  ") + keyCaption + QStringLiteral(":") + number;
}

bool DeleteAttachmentRow(const TAttachmentDescriptor& store, TZQQuery& query)
{
    if (!query.Active() || query.IsEmpty()) return false;
    const QString rowId = query.FieldByName(store.RowIdColumn()).AsString();
    const bool hasFile = !query.FieldByName(store.TitleColumn()).AsString().isEmpty();
    query.DeleteRecord();
    if (!query.Saved) return false;
    // Only once the row is gone: a refused delete keeps the file its row names.
    if (hasFile) attachments::Remove(rowId);
    return true;
}

TEditAttachmentForm::TEditAttachmentForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TZQBasePopEditShowForm(parent), store_(store)
{
    setObjectName(store_.CardName);
    // Centred across the main window, its top at 50, at every show.
    ZQChild->ShowTop = 50;
    Panel1->setMinimumSize(807, 100);
    Label24 = new TZQ3DLabel(Panel1);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->SetAutoSize(false);
    Label24->SetAlignment(Qt::AlignHCenter);
    Label24->setGeometry(7, 8, 793, 22);
    auto* name = new QLabel(word(store_, "文件名称", "图片名称"), Panel1);
    name->setObjectName(QStringLiteral("Label1"));
    name->setGeometry(8, 44, 60, 20);
    ZQDBComboEdit1 = new TZQDBComboEdit(Panel1);
    ZQDBComboEdit1->setObjectName(QStringLiteral("ZQDBComboEdit1"));
    ZQDBComboEdit1->setGeometry(70, 42, 730, 21);
    // The name is the chosen file's: typed never, its button works in every state.
    SetTag(ZQDBComboEdit1, 2);
    ZQDBComboEdit1->SetDirectInput(false);
    ZQDBComboEdit1->OnButtonClick = [this](QObject*) { ZQDBComboEdit1ButtonClick(); };
    auto* note = new QLabel(QStringLiteral("备注"), Panel1);
    note->setObjectName(QStringLiteral("Label2"));
    note->setGeometry(8, 72, 60, 20);
    ZQDBEdit1 = new TZQDBEdit(Panel1);
    ZQDBEdit1->setObjectName(QStringLiteral("ZQDBEdit1"));
    ZQDBEdit1->setGeometry(70, 70, 730, 21);
    ZQDBEdit1->SetMaxLength(255);
    if (store_.Options.OrderInputWidth > 0) {
        auto* order = new QLabel(QStringLiteral("序号"), Panel1);
        order->setObjectName(QStringLiteral("Label3"));
        order->setGeometry(8, 100, 60, 20);
        OrderEditor = new TZQDBEdit(Panel1);
        OrderEditor->setObjectName(QStringLiteral("ZQDBEdit_Order"));
        OrderEditor->SetEditType(etInteger);
        OrderEditor->SetMaxLength(store_.Options.OrderInputLength);
        OrderEditor->setGeometry(70, 98, store_.Options.OrderInputWidth, 21);
        Panel1->setMinimumSize(807, 128);
    }
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
    // The buttons in two rows under the inputs, the record operations above the moves and
    // close, with no margin around the two panels: a row of ten is wider than the card.
    delete Panel2->layout();
    auto* rows = new QGridLayout(Panel2);
    rows->setContentsMargins(4, 2, 4, 1);
    rows->setSpacing(2);
    rows->setColumnStretch(0, 1);
    rows->setColumnStretch(6, 1);
    QPushButton* const upper[] = {Button_add, button_edit, button_delete, button_save, button_cancel};
    QPushButton* const lower[] = {button1_first, button1_prior, button1_next, button1_last, button_close};
    for (int i = 0; i < 5; ++i) {
        upper[i]->setFixedSize(76, 25);
        lower[i]->setFixedSize(76, 25);
        rows->addWidget(upper[i], 0, i + 1);
        rows->addWidget(lower[i], 1, i + 1);
    }
    if (QLayout* l = layout()) {
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
    }
    DS.OnStateChange = [this](TZQDataSource*) { ZQDBComboEdit1->SetButtonEnabled(true); };
}

TEditAttachmentForm::~TEditAttachmentForm()
{
    DS.OnStateChange = {};
}

void TEditAttachmentForm::FormCreate()
{
    TZQBasePopEditShowForm::FormCreate();
    setWindowTitle(store_.CardCaptionText());
    // Sized once every input is in place, a module's own ones too: the card's size is fixed,
    // 807 wide, and its title bar offers no maximise (and a minimise where the module's does).
    setFixedSize(GivenOrLeastSize(this, QSize(807, store_.Options.CardHeight)));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, store_.Options.CardMinimise);
}

QString TEditAttachmentForm::header() const { return AttachmentHeader(HeaderText, OwnerHeading, KeyCaption, OwnerNumber); }

void TEditAttachmentForm::FormShow()
{
    ZQDBComboEdit1->SetDataSet(CardQuery);
    ZQDBComboEdit1->SetDataField(store_.TitleColumn());
    ZQDBEdit1->SetDataSet(CardQuery);
    ZQDBEdit1->SetDataField(QStringLiteral("NOTE"));
    if (OrderEditor) {
        OrderEditor->SetDataSet(CardQuery);
        OrderEditor->SetDataField(store_.OrderColumn());
    }
    TZQBasePopEditShowForm::FormShow();
    Label24->SetCaption(header());
    if (StartAdd) ClickIfUsable(Button_add);
    if (StartEdit) ClickIfUsable(button_edit);
    ZQDBComboEdit1->SetButtonEnabled(true);
    if (CardQuery && CardQuery->Editing()) ZQDBComboEdit1->setFocus();
}

void TEditAttachmentForm::skipTakenStamp()
{
    TZQQuery& q = card();
    zq::Field& id = q.FieldByName(store_.RowIdColumn());
    const QString prefix = store_.RowIdPrefix;
    QString stamp = id.AsString();
    QDateTime at = QDateTime::fromString(stamp.mid(prefix.size()), QStringLiteral("yyMMddHHmmss"));
    if (!at.isValid()) return;
    // Two-digit years read as 19xx.
    if (at.date().year() < 2000) at = at.addYears(100);
    // Every module names its files by its own ids, all in one folder: a stamp another
    // module's row holds there is passed over as one this table holds.
    for (int i = 0; i < 3600 && rowIdTaken(store_, q.Db(), stamp); ++i) {
        at = at.addSecs(1);
        stamp = prefix + at.toString(QStringLiteral("yyMMddHHmmss"));
    }
    if (stamp != id.AsString()) id.SetAsString(stamp);
}

void TEditAttachmentForm::Button_addClick(QObject* Sender)
{
    TZQBasePopEditShowForm::Button_addClick(Sender);
    TZQQuery& q = card();
    if (q.State() != zq::DatasetState::Insert) return;
    q.FieldByName(store_.OwnerIdColumn).SetAsString(OwnerRecordId);
    skipTakenStamp();
    Label24->SetCaption(header());
    ZQDBComboEdit1->setFocus();
}

void TEditAttachmentForm::button_editClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button_editClick(Sender);
    if (CardQuery && CardQuery->Editing()) ZQDBComboEdit1->setFocus();
}

void TEditAttachmentForm::button_saveClick(QObject* Sender)
{
    TZQQuery& q = card();
    if (q.Editing() && q.FieldByName(store_.TitleColumn()).AsString().trimmed().isEmpty()) {
        ShowHintBox(word(store_, "必须选择要保存的电子文档", "必须选择要保存的图片文件"));
        ZQDBComboEdit1->setFocus();
        return;
    }
    TZQBasePopEditShowForm::button_saveClick(Sender);
}

void TEditAttachmentForm::button_deleteClick(QObject*) { DeleteAttachmentRow(store_, card()); }

void TEditAttachmentForm::ZQDBComboEdit1ButtonClick()
{
    if (CardQuery && CardQuery->Editing())
        StoreAttachmentFile();
    else
        BrowseOrExportAttachment();
}

void TEditAttachmentForm::BrowseOrExportAttachment() { ::BrowseOrExportAttachment(store_, card(), true, true, this); }

void TEditAttachmentForm::StoreAttachmentFile()
{
    TZQQuery& q = card();
    const QString before = q.FieldByName(store_.TitleColumn()).AsString();
    if (!before.isEmpty()) {
        const QString question = word(store_, "以前保存的电子文档", "以前保存的图片文件") + QStringLiteral("\"") + before +
                                 QStringLiteral("\"") + word(store_, "将被新选的电子文档替换，是否继续", "将被新选的图片文件替换，是否继续");
        if (!AskYesNo(question)) return;
    }
    if (!q.Editing()) {
        if (q.IsEmpty()) return;
        EditRow(q);
        if (!q.Editing()) return;
    }

    QFileDialog dialog(this, word(store_, "选择电子文档", "选择图片文件"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (store_.Pictures)
        // Only the kinds the card keeps are offered.
        dialog.setNameFilter(QStringLiteral("BMP,JPG,JPEG (*.bmp *.BMP *.Bmp *.jpg *.JPG *.Jpg *.jpeg *.JPEG *.Jpeg)"));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    const QString name = nameAfterFolder(path);
    if (name.isEmpty()) {
        ShowHintBox(word(store_, "必须选择要保存的电子文档", "必须选择要保存的图片文件"));
        return;
    }
    if (store_.Pictures && !pictureExtension(name)) {
        ShowHintBox(QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式"));
        return;
    }
    if (!attachments::EnsureFolder()) {
        ShowHintBox(QStringLiteral("文件夹 ") + attachments::Folder() + QStringLiteral(" 建立过程发生错误"));
        return;
    }
    // A new row's stamp may have been taken while the dialog was open.
    if (q.State() == zq::DatasetState::Insert) skipTakenStamp();
    const QString rowId = q.FieldByName(store_.RowIdColumn()).AsString();

    // An input that refuses its text says so now, before anything is held or put in place.
    if (!LeaveInputs(*Panel2)) return;

    // The file goes in first, under a name of its own, and replaces the stored one only when
    // it is there whole; the row follows it. A failure anywhere leaves the row and the
    // stored file as they were.
    attachments::TStagedFile staged;
    if (!staged.Stage(path, rowId) || !staged.Place()) {
        ShowErrorBox(word(store_, "电子文档保存过程发生错误", "图片文件保存过程发生错误"));
        return;
    }
    q.FieldByName(store_.TitleColumn()).SetAsString(name);
    bool ownerGone = false;
    bool saved = false;
    try {
        // The row is written only while its owner's row is stored, held until the commit:
        // a record another workstation deleted, with its attachments, gets none after it.
        InOneTransaction(q.Db(), [&](zq::Transaction& t) {
            if (!AttachmentOwnerHeld(store_, q.Db(), q.FieldByName(store_.OwnerIdColumn).AsString())) {
                ownerGone = true;
                return;
            }
            q.SaveRecord();
            saved = q.Saved && !q.Editing();
            if (saved) t.commit();
        });
    } catch (const zq::EAbort&) {
        // The save told the clerk why.
    }
    if (!saved) {
        staged.Undo();
        if (q.Editing()) q.FieldByName(store_.TitleColumn()).SetAsString(before);
        if (ownerGone) {
            // Nothing of the record is left to add to or to edit (its rows went with it).
            if (q.Editing()) q.CancelRecord();
            ShowHintBox(DeletedByOtherText);
        }
        return;
    }
    staged.Keep(q.FieldByName(store_.RowIdColumn()).AsString());
    Label24->SetCaption(header());
}

bool AttachmentOwnerHeld(const TAttachmentDescriptor& store, zq::Database& db, const QString& ownerId)
{
    return RowStored(db, TStoredRow::ById(store.OwnerTable, store.OwnerIdColumn, ownerId), true);
}
