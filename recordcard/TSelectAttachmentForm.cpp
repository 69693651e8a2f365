/*
 * Shows the attachment rows of one owner record and passes work on a row to a card, a delete
 * routine or the browse and export function at the end. The constructor turns the store descriptor
 * into column rules shared by query and grid. Showing the list and stepping to another owner take
 * the same path: ReadOwner fetches the owner where a dataset supplies it, then OwnerChanged renews
 * the insert rules and the heading and reopens the rows. OwnerRecordId ties these together, so a
 * change to it takes effect only through OwnerChanged.
 */
#include "recordcard/TSelectAttachmentForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/dialogs/ShowPictureFile.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlText.h"
#include "platform/os/ShellOpen.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/TEditAttachmentForm.h"

#include <QFileDialog>
#include <QFrame>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include <memory>

namespace {

// Sets just these four; Visible, Width and the rest keep the defaults of TFieldsData unless the
// caller changes them.
TFieldsData rule(const QString& field, const QString& caption, const char* kind, const char* findKind)
{
    TFieldsData r;
    r.FieldName = field;
    r.Caption = caption;
    r.Kind = QString::fromLatin1(kind);
    r.FindKind = QString::fromLatin1(findKind);
    return r;
}

// Picks the wording for pictures or for documents. The literals are Chinese, so they must be read
// as UTF-8; fromLatin1 would garble them.
QString word(const TAttachmentDescriptor& s, const char* document, const char* picture)
{
    return QString::fromUtf8(s.Pictures ? picture : document);
}

} // namespace

// store_ is the list's own copy of the descriptor, which the lambdas below reach through this.
TSelectAttachmentForm::TSelectAttachmentForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TZQAppPopForm(parent), store_(store)
{
    setObjectName(store_.ListName);
    // Fixed at 790 x 450; an opener may fix another height. The heading's 769 stand inside
    // the window's margins.
    setFixedSize(790, 450);
    if (QLayout* l = layout()) {
        const QMargins m = l->contentsMargins();
        // Only the side margins change. They leave 790 - 8 = 782 pixels, enough for the heading's
        // 769.
        l->setContentsMargins(4, m.top(), 4, m.bottom());
    }
    auto* top = new QVBoxLayout(Panel400);
    top->setContentsMargins(0, 4, 0, 4);
    Label24 = new TZQ3DLabel(Panel400);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->SetAutoSize(false);
    Label24->SetAlignment(Qt::AlignHCenter);
    Label24->setFixedSize(769, 22);
    top->addWidget(Label24, 0, Qt::AlignHCenter);
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
    button_find->setText(word(store_, "浏览电子文档", "浏览图片"));
    BindClick(button_find, [this](QObject* s) { button_findClick(s); });

    Query.SetTableName(store_.Table);
    // The sequence here is the usual column order, which the stable sort below falls back on.
    std::vector<TFieldsData> columns{
        rule(store_.OrderColumn(), QStringLiteral("序号"), "N", "T"),
        rule(store_.TitleColumn(), word(store_, "文件名称", "图片名称"), "C", "T"),
        rule(QStringLiteral("NOTE"), QStringLiteral("备注"), "C", "T"),
        rule(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), "C", "T"),
        rule(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), "D", "D"),
        rule(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), "C", "T"),
        rule(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), "D", "D"),
    };
    // Runs before the owner column is added, so a module cannot leave that one out by naming it.
    std::erase_if(columns, [this](const TFieldsData& r) {
        return store_.Options.LeftOutColumns.contains(r.FieldName, Qt::CaseInsensitive);
    });
    // A module's own order of these columns; any it does not name follow in the usual order.
    const QStringList order = store_.Options.ColumnOrder;
    // Unnamed columns all get the place after the last named one, and a stable sort keeps equal
    // places in their sequence. With "NOTE" as the only name, NOTE has place 0 and the others 1,
    // so NOTE comes first and the rest follow unchanged. An empty order gives 0 to all and moves
    // nothing. Names are compared with case here, unlike in the filter above.
    std::stable_sort(columns.begin(), columns.end(), [&order](const TFieldsData& a, const TFieldsData& b) {
        auto place = [&order](const TFieldsData& r) {
            const int i = int(order.indexOf(r.FieldName));
            return i < 0 ? int(order.size()) : i;
        };
        return place(a) < place(b);
    });
    auto rules = MakeRules<TFieldsData>(columns);
    // The owner id is part of the rules but hidden from the user. Added after the sort, it stays
    // last whatever order a module names.
    TFieldsData owner = rule(store_.OwnerIdColumn, store_.OwnerIdColumn, "C", "");
    owner.Visible = false;
    owner.Width = -2;
    rules->push_back(owner);
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    // The rules are captured by value because the local variable is gone by the time the query
    // opens.
    Query.AfterOpen = [rules](zq::Dataset& ds) { OrderFieldsByRules(ds, rules); };
    DBGrid->FormName = store_.LayoutFormName;
    DBGrid->TableName = store_.LayoutTable;

    // Stored files are looked up by row id alone, without the owner, so an id may occur only once
    // in the whole table and not just once per owner.
    TCheckData unique;
    unique.FieldName = store_.RowIdColumn();
    unique.Sql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(unique.FieldName, store_.Table);
    unique.Fields[0] = {unique.FieldName, unique.FieldName, {}, {}, QStringLiteral("C")};
    unique.Unique = true;
    unique.Message = QStringLiteral("纪录编号重复");
    Query.SetCheckData(MakeRules<TCheckData>({unique}));
}

TSelectAttachmentForm::~TSelectAttachmentForm() = default;

void TSelectAttachmentForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    setWindowTitle(store_.ListCaptionText());
    zq::Database& db = zq::Database::ByName(QStringLiteral("ZQRoomDataBase"));
    QStringList columns;
    // Taken from the database and not from the grid's rules, so columns left out of the grid are
    // included.
    for (const zq::TableColumn& c : db.Columns(store_.Table)) columns << c.name;
    UpdateSQL1 = zq::UpdateSql::ForTable(store_.Table, columns, {store_.OwnerIdColumn, store_.RowIdColumn()});
}

void TSelectAttachmentForm::FormShow()
{
    TZQAppPopForm::FormShow();
    DBGrid->UseID = CurrentUserId;
    // The test of button1_first keeps a second showing from adding the four buttons again.
    if (OwnerDataSet && !button1_first) addStepButtons();
    if (OwnerDataSet) ReadOwner();
    // Runs with or without a dataset: for a single owner it works from the fields the opener has
    // set.
    OwnerChanged();
}

void TSelectAttachmentForm::addStepButtons()
{
    button1_first = AddButton(Panel1000, "button1_first", QStringLiteral("首条"));
    button1_prior = AddButton(Panel1000, "button1_prior", QStringLiteral("前条"));
    button1_next = AddButton(Panel1000, "button1_next", QStringLiteral("下条"));
    button1_last = AddButton(Panel1000, "button1_last", QStringLiteral("末条"));
    const std::pair<QPushButton*, TRecordStep> steps[] = {{button1_first, TRecordStep::First},
                                                          {button1_prior, TRecordStep::Prior},
                                                          {button1_next, TRecordStep::Next},
                                                          {button1_last, TRecordStep::Last}};
    // The step is copied into each handler, since the array is gone once this method returns.
    for (const auto& [button, step] : steps) BindClick(button, [this, step](QObject*) { StepOwner(step); });
}

void TSelectAttachmentForm::ReadOwner()
{
    const bool any = OwnerDataSet && OwnerDataSet->Active() && !OwnerDataSet->IsEmpty();
    // Without a row, or without that column, the id becomes empty instead of staying at the
    // previous owner's, whose attachments would otherwise remain listed.
    const zq::Field* id = any ? OwnerDataSet->FindField(store_.OwnerIdColumn) : nullptr;
    OwnerRecordId = id ? id->AsString() : QString();
    const QString& column = store_.Options.WalkHeaderColumn;
    // Without a walking header column HeaderText is left alone, so a text set by the opener stays
    // for all owners.
    if (column.isEmpty()) return;
    // The header is the record's name; a blank keeps AttachmentHeader from composing one.
    const zq::Field* name = any ? OwnerDataSet->FindField(column) : nullptr;
    HeaderText = name ? name->AsString() : QString();
    if (HeaderText.isEmpty()) HeaderText = QStringLiteral(" ");
}

void TSelectAttachmentForm::StepOwner(TRecordStep step)
{
    // ReadOwner has to come first, since OwnerChanged builds its rules, heading and statement from
    // the fields it sets.
    StepRecords(OwnerDataSet, step, [this] {
        ReadOwner();
        OwnerChanged();
    });
}

void TSelectAttachmentForm::OwnerChanged()
{
    // The row id rule carries no condition, while the order rule below is limited to one owner, so
    // the sequence is worked out among that owner's rows.
    TInsertData id;
    id.FieldName = store_.RowIdColumn();
    id.Kind = QStringLiteral("T");
    id.Length = 12;
    id.Prefix = store_.RowIdPrefix;
    TInsertData order;
    order.FieldName = store_.OrderColumn();
    order.Caption = QStringLiteral("序号");
    order.Kind = QStringLiteral("C");
    order.Condition = store_.OwnerIdColumn + QStringLiteral(" = :OWNER");
    // The value is fixed at this moment. If the rules were not rebuilt for a new owner, added rows
    // would take their sequence from the previous one.
    order.ConditionParams.ParamByName(QStringLiteral("OWNER")).SetAsString(OwnerRecordId);
    Query.SetInsertData(MakeRules<TInsertData>({FixedValueRule(QStringLiteral("CREATE_NAME"), CurrentUserName),
                                                FixedValueRule(QStringLiteral("CREATE_DATE"), WorkDate), id, order}));
    Query.SetEditData(RecordEditRules());
    Label24->SetCaption(AttachmentHeader(HeaderText, OwnerHeading, KeyCaption, OwnerNumber));
    // Comes last, so the rows open with the new owner's rules already in place.
    RefreshQuery();
}

void TSelectAttachmentForm::RefreshQuery()
{
    Query.CloseQuery();
    // The id becomes part of the SQL text and therefore has to be quoted: an owner "A1" gives =
    // 'A1', an empty one = ''. All four values go into a single arg call, so a "%1" inside an id
    // stays plain text and is not taken for a placeholder.
    Query.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE %2 = %3  %4")
                     .arg(store_.Table, store_.OwnerIdColumn, zq::QuoteLiteral(OwnerRecordId), store_.OrderText()));
    Query.OpenWithHooks();
}

// A derived list can return a card of its own here; openCard owns it and frees it after use.
std::unique_ptr<TEditAttachmentForm> TSelectAttachmentForm::CreateCard()
{
    return std::make_unique<TEditAttachmentForm>(store_);
}

void TSelectAttachmentForm::openCard(bool add)
{
    std::unique_ptr<TEditAttachmentForm> made = CreateCard();
    TEditAttachmentForm& card = *made;
    card.Create();
    // The card works on the list's own query and its current row, not on a copy. That is sound
    // because the card is modal and gone before this method returns.
    card.CardQuery = &Query;
    card.Rights = Rights;
    card.OwnerRecordId = OwnerRecordId;
    card.OwnerNumber = OwnerNumber;
    card.OwnerHeading = OwnerHeading;
    card.KeyCaption = KeyCaption;
    card.HeaderText = HeaderText;
    // Exactly one of the two start flags is set, and like the owner fields they must be in place
    // before ExecModal shows the card.
    card.StartAdd = add;
    card.StartEdit = !add;
    ExecModal(card);
}

void TSelectAttachmentForm::button_addClick(QObject*)
{
    // An empty list is no obstacle to adding, so only a closed query stops here; editing needs a
    // current row as well.
    if (!Query.Active()) zq::Abort();
    openCard(true);
}

void TSelectAttachmentForm::button_editClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(store_.EmptyListText());
        return;
    }
    openCard(false);
}

void TSelectAttachmentForm::button_deleteClick(QObject*) { DeleteAttachmentRow(store_, Query); }

void TSelectAttachmentForm::button_findClick(QObject*) { BrowseOrExportAttachment(true); }

void TSelectAttachmentForm::DBGridDblClick(QObject*) { BrowseOrExportAttachment(true); }

// The leading :: is needed: inside the class this method's name hides the free function with five
// parameters. The list passes false for fromCard.
void TSelectAttachmentForm::BrowseOrExportAttachment(bool ask)
{
    ::BrowseOrExportAttachment(store_, Query, ask, false, this);
}

void BrowseOrExportAttachment(const TAttachmentDescriptor& store, TZQQuery& query, bool ask, bool fromCard,
                              QWidget* owner)
{
    // Pictures say so also on an empty list; documents do nothing there.
    const bool rows = query.Active() && !query.IsEmpty();
    if (!rows && !store.Pictures) return;
    const QString title = rows ? query.FieldByName(store.TitleColumn()).AsString() : QString();
    // Covers both an empty picture list and a row without a title. Past this point there is a
    // current row, so the field reads below are valid.
    if (title.isEmpty()) {
        if (store.Pictures) ShowHintBox(QStringLiteral("没有保存的图片"));
        return;
    }
    bool exporting = false;
    if (ask) {
        // Both kinds list the look first and the export second, the look preselected.
        const int choice = PickOneOfTwo(QStringLiteral("操作选择窗口"), word(store, "浏览电子文档", "浏览图片"),
                                        word(store, "导出电子文档", "导出图片"));
        // 0 means nothing was chosen, 1 is the look and 2 the export.
        if (choice == 0) return;
        exporting = choice == 2;
    }
    const QString rowId = query.FieldByName(store.RowIdColumn()).AsString();
    // The row and its file are stored apart, so a row can be there without a file; this is checked
    // before either action.
    if (!attachments::Exists(rowId)) {
        ShowHintBox(QStringLiteral("\"") + title + QStringLiteral("\"") + word(store, "电子文档不存在", "图片文件不存在"));
        return;
    }
    // Used in two places: for a chosen export, and when a document cannot be opened. It captures
    // by reference, so it must not be kept beyond this call.
    auto exportIt = [&] {
        QFileDialog dialog(owner, word(store, "导出电子文档", "导出图片"));
        dialog.setObjectName(QStringLiteral("SaveDialog1"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The title is free text and may hold characters a file name cannot, so the suggested name
        // goes through SafeFileName first.
        dialog.selectFile(attachments::SafeFileName(title));
        // constFirst needs a non-empty list, hence the second test.
        if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        const QString target = dialog.selectedFiles().constFirst();
        if (attachments::ExportTo(rowId, target)) {
            ShowInfoBox(word(store, "电子文档成功导出到：", "图片文件成功导出到：") + target);
        } else if (store.Pictures) {
            ShowErrorBox(QStringLiteral("图片文件复制错误"));
        } else {
            ShowErrorBox(fromCard ? QStringLiteral("电子文档导出错误") : QStringLiteral("电子文档复制错误"));
        }
    };
    if (exporting) {
        exportIt();
        return;
    }
    // Viewers are given a copy, so what they do to it does not touch the stored file. An empty
    // path means the copy could not be made.
    const QString copy = attachments::BrowseCopy(rowId, title);
    if (copy.isEmpty()) {
        ShowErrorBox(word(store, "电子文档复制错误", "图片文件复制错误"));
        return;
    }
    // Pictures end here in the program's own window; only documents go on to the desktop.
    if (store.Pictures) {
        ShowPictureFile(QStringLiteral("图片显示窗口"), copy, title);
        return;
    }
    // Where the desktop has no program for the document, the clerk is told and may keep
    // it as a file to open elsewhere.
    if (!zq::ShellOpen({owner, QStringLiteral("open"), copy, {}, {}}) &&
        AskYesNo(QStringLiteral("没有可以打开\"") + title + QStringLiteral("\"的程序,是否导出该电子文档")))
        exportIt();
}
