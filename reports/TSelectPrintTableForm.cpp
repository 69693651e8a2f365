/*
 * Lets the user pick one catalogued template and runs it through the window's own report engine.
 * FormShow prepares the engine and OpenCatalogue queries the rows for PrintIndex; FillTemplateList
 * then turns them into radio buttons and records their PRINT_IDs in entryIds_ under the same
 * numbers. A click handler goes back from the checked button to its row through LocateTemplate,
 * because the later steps read whatever row Query stands on. Print and preview then go through
 * LoadTemplate and RunReport, while add and edit open a designer and query the catalogue again
 * afterwards. The caller's public fields must be set before the window is shown.
 */
#include "reports/TSelectPrintTableForm.h"

#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/Settings.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/windows/TZQAppPopForm.h"
#include "framework/windows/TZQBaseForm.h"
#include "platform/db/Database.h"
#include "reports/ReportStream.h"
#include "reports/TCreportForm.h"
#include "reports/TemplateStore.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Upper bound on the radio buttons FillTemplateList creates; catalogue rows past the eighth are
// not listed and so cannot be selected here.
constexpr int kListed = 8;
// Buttons start 76 pixels apart (8, 84, 160, 236, 312), which leaves gaps of 3. The last one ends
// at 312 + 73 = 385, flush with the right edge of the group box (8 + 377).
constexpr int kButtonWidth = 73;
constexpr int kSecondRowTop = 232;

// Builds one field description for FormCreate. The caption is decoded as UTF-8 because the
// literals passed in are Chinese; field names are plain ASCII, so Latin-1 is enough.
TFieldsData Rule(const char* field, const char* caption)
{
    TFieldsData r;
    r.FieldName = QString::fromLatin1(field);
    r.Caption = QString::fromUtf8(caption);
    r.Kind = QStringLiteral("C");
    return r;
}

QPushButton* Button(QWidget* window, const char* name, const QString& caption, int left, int top)
{
    auto* b = new QPushButton(caption, window);
    b->setObjectName(QString::fromLatin1(name));
    // Qt makes push buttons in a dialog auto-default, so Enter could press one of them. Both flags
    // are cleared to keep a stray Enter from starting a print or a delete.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setGeometry(left, top, kButtonWidth, 27);
    return b;
}

} // namespace

TSelectPrintTableForm::TSelectPrintTableForm(QWidget* parent)
    : TZQWindow(parent), ZQChild(new TZQChild(this)), Query(this), DS(this, &Query), ReportRunTime1(this),
      ZQExcel(this)
{
    setObjectName(QStringLiteral("SelectPrintTableForm"));
    setWindowTitle(QStringLiteral("打印报表选择窗口"));
    setFixedSize(393, 270);

    RadioGroup1 = new QGroupBox(QStringLiteral("报表名称"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(8, 4, 377, 166);
    auto* column = new QVBoxLayout(RadioGroup1);
    column->setContentsMargins(10, 4, 10, 4);
    column->setSpacing(0);
    RadioItems = new QButtonGroup(this);
    // Exclusive keeps at most one entry checked, so ItemIndex has a single answer. SetItemIndex
    // has to lift this for a moment to clear the selection.
    RadioItems->setExclusive(true);
    CheckBox1 = new QCheckBox(QStringLiteral("不满整页按整页打印"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(12, 174, 250, 20);

    button_Add = Button(this, "button_Add", QStringLiteral("新增报表"), 8, 198);
    button_Edit = Button(this, "button_Edit", QStringLiteral("修改报表"), 84, 198);
    Button_Delete = Button(this, "Button_Delete", QStringLiteral("删除报表"), 160, 198);
    Button_Pre = Button(this, "Button_Pre", QStringLiteral("打印预览"), 236, 198);
    Button_Print = Button(this, "Button_Print", QStringLiteral("打印[F11]"), 312, 198);
    Button_Excel = Button(this, "Button_Excel", QStringLiteral("导到Excel"), 84, kSecondRowTop);
    Button_Close = Button(this, "Button_Close", QStringLiteral("关闭[F12]"), 236, kSecondRowTop);
    // Export starts disabled. A caller that wants it enables the button before showing the window;
    // FormShow hides it otherwise.
    Button_Excel->setEnabled(false);

    Query.Name = QStringLiteral("Query");
    Query.SetTableName(QStringLiteral("SYS_PRINT_NAME_TABLE"));
    Query.CachedUpdates = true;
    // The last list names PRINT_INDEX and PRINT_ID, the same pair by which LocateTemplate
    // recognises a row. Keep the two in step if the catalogue's key changes.
    UpdateSQL1 = zq::UpdateSql::ForTable(
        QStringLiteral("SYS_PRINT_NAME_TABLE"),
        {QStringLiteral("PRINT_INDEX"), QStringLiteral("PRINT_NAME"), QStringLiteral("PRINT_TYPE"),
         QStringLiteral("PRINT_ID"), QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")},
        {QStringLiteral("PRINT_INDEX"), QStringLiteral("PRINT_ID")});
    // Query holds a pointer to the member UpdateSQL1, so the two must live equally long; the same
    // goes for DS in the next line.
    Query.UpdateObject = &UpdateSQL1;
    Query.ZQDS = &DS;
    DS.Button_Close = Button_Close;
    ZQChild->AddDataSet(&Query);
    ZQChild->AddDataSource(&DS);

    BindClick(button_Add, [this](QObject* s) { button_AddClick(s); });
    BindClick(button_Edit, [this](QObject* s) { button_EditClick(s); });
    BindClick(Button_Print, [this](QObject* s) { Button_PrintClick(s); });
    BindClick(Button_Pre, [this](QObject* s) { Button_PreClick(s); });
    BindClick(Button_Delete, [this](QObject* s) { Button_DeleteClick(s); });
    BindClick(Button_Excel, [this](QObject* s) { Button_ExcelClick(s); });
    BindClick(Button_Close, [this](QObject* s) { Button_CloseClick(s); });
    // Bound to clicked, not toggled: clicked is not emitted by setChecked, so FormShow can load
    // the stored setting into the box without writing it straight back.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Guarded(this, [this] { CheckBox1Click(CheckBox1); }); });
}

// The body runs while Query, DS and ReportRunTime1 still exist. The controls are dealt with here
// because Qt would otherwise delete the child widgets only in the base class destructor, after
// those members are gone.
TSelectPrintTableForm::~TSelectPrintTableForm()
{
    ZQChild->RunDestroy();
    ReportRunTime1.ClearDataSets();
    DeleteControls(this);
    DS.SetDataSet(nullptr);
}

// PRINT_INDEX and PRINT_TYPE get empty captions; the code uses them to find and classify rows,
// while the other four carry a heading for the user.
void TSelectPrintTableForm::FormCreate()
{
    auto fields = MakeRules<TFieldsData>({Rule("PRINT_NAME", "报表名称"), Rule("PRINT_INDEX", ""),
                                          Rule("PRINT_ID", "序号"), Rule("EDIT_NAME", "编辑人员"),
                                          Rule("EDIT_DATE", "编辑日期"), Rule("PRINT_TYPE", "")});
    Query.SetFieldsData(fields);
    TFormHandlers own;
    own.KeyDown = [this](QKeyEvent* e) { return FormKeyDown(e); };
    SetUpPlainPopup(this, *ZQChild, std::move(own));
}

// A spontaneous show event comes from the window system, for instance when a minimised window is
// restored. Running FormShow then would rebuild the list and throw the user's selection back to
// the first entry.
void TSelectPrintTableForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // The list and the setting are read at every show.
    if (!event->spontaneous())
        Guarded(this, [this] { FormShow(); });
}

bool TSelectPrintTableForm::FormKeyDown(QKeyEvent* event)
{
    return ClickForKey(event, {{Qt::Key_F11, Button_Print}, {Qt::Key_F12, Button_Close}});
}

void TSelectPrintTableForm::FormShow()
{
    Query.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    StampQueryFor(Query);
    // This window applies no per-user rights of its own: the data source is set up with each of
    // them granted.
    TUserRights all;
    all.Add = all.Edit = all.Delete = all.Browse = all.Print = all.Verify = all.Currency = true;
    SetupDataSourceFor(DS, all);

    // Cleared first because FormShow runs again at a later show, and the statements would
    // otherwise pile up. A DataSetStatement1 of "M,RoomForm.Query" becomes the script line
    // "SetDataSet(M,RoomForm.Query);", and an empty statement adds none.
    ReportRunTime1.SetData.clear();
    ReportRunTime1.DefaultDataSet = SourceDataSet;
    for (const QString& statement : {DataSetStatement1, DataSetStatement2})
        if (!statement.isEmpty())
            ReportRunTime1.SetData << QStringLiteral("SetDataSet(") + statement + QStringLiteral(");");

    // With export unavailable its button goes, and the close button moves from 236 to 155, towards
    // the middle of the 393 pixel wide window.
    if (!Button_Excel->isEnabled()) {
        Button_Excel->hide();
        Button_Close->move(155, kSecondRowTop);
    }

    // Without a key there is nothing to query, so the window stays open with the catalogue unread
    // and the check box not loaded from its setting.
    if (PrintIndex.isEmpty()) {
        ShowHintBox(QStringLiteral("没有GPRINT_INDEX"));
        return;
    }
    OpenCatalogue();
    CheckBox1->setChecked(IsParameterOn(QStringLiteral("整页打印")));
}

void TSelectPrintTableForm::OpenCatalogue()
{
    Query.CloseQuery();
    // The key and the filter come from the caller; they are bound, never written into
    // the text. Rows of one type keep the order they were catalogued in.
    QString sql = QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = :PRINT_INDEX");
    // The condition and its parameter are added under the same test, here and below, so a
    // parameter is bound only when the text contains it.
    if (!PrintTypeFilter.isEmpty())
        sql += QStringLiteral(" AND PRINT_TYPE = :PRINT_TYPE");
    sql += QStringLiteral(" ORDER BY PRINT_TYPE, PRINT_ID");
    Query.SetSQL(sql);
    Query.GetParams().Clear();
    Query.ParamByName(QStringLiteral("PRINT_INDEX")).SetAsString(PrintIndex);
    if (!PrintTypeFilter.isEmpty())
        Query.ParamByName(QStringLiteral("PRINT_TYPE")).SetAsString(PrintTypeFilter);
    Query.OpenWithHooks();
    FillTemplateList();
}

// ---- the list ----

void TSelectPrintTableForm::FillTemplateList()
{
    // buttons() returns a list by value, so taking buttons out of the group does not disturb the
    // loop. Deleting a button also removes it from the group box's layout.
    for (QAbstractButton* b : RadioItems->buttons()) {
        RadioItems->removeButton(b);
        delete b;
    }
    entryIds_.clear();
    if (!Query.Active())
        return;
    // The walk below moves the query's cursor, so the current row is remembered and restored if
    // its bookmark still holds. Controls are disabled meanwhile to keep bound controls from
    // following the walk.
    const zq::Bookmark here = Query.GetBookmark();
    Query.DisableControls();
    Query.First();
    int id = 0;
    while (!Query.Eof() && id < kListed) {
        auto* item = new QRadioButton(Query.FieldByName(QStringLiteral("PRINT_NAME")).AsString(), RadioGroup1);
        item->setObjectName(QStringLiteral("RadioItem%1").arg(id));
        RadioGroup1->layout()->addWidget(item);
        // Ids are given explicitly from 0 so that a button's id equals its index in entryIds_.
        // ItemIndex, TemplateNames and LocateTemplate depend on this match.
        RadioItems->addButton(item, id++);
        // A child created while its parent is already visible starts out hidden, which is the case
        // when the list is refilled after an edit or a delete.
        item->show();
        entryIds_ << Query.FieldByName(QStringLiteral("PRINT_ID")).AsString();
        Query.Next();
    }
    if (Query.BookmarkValid(here))
        Query.GotoBookmark(here);
    Query.EnableControls();
    // The first entry is selected after a refill, whatever was checked before; an empty list ends
    // with -1, no selection.
    SetItemIndex(entryIds_.isEmpty() ? -1 : 0);
}

QStringList TSelectPrintTableForm::TemplateNames() const
{
    QStringList names;
    // Goes by id rather than over buttons(), so the names come in the order of entryIds_.
    for (int i = 0; i < int(entryIds_.size()); ++i)
        names << RadioItems->button(i)->text();
    return names;
}

int TSelectPrintTableForm::ItemIndex() const
{
    return RadioItems->checkedId();
}

// An index without a button, -1 included, clears the selection.
void TSelectPrintTableForm::SetItemIndex(int index)
{
    if (QAbstractButton* b = RadioItems->button(index)) {
        b->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = RadioItems->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is switched off
        // just for the change.
        RadioItems->setExclusive(false);
        checked->setChecked(false);
        RadioItems->setExclusive(true);
    }
}

// Scans from the first row and leaves the cursor on the match, which is what LoadTemplate, delete
// and edit then work on. PRINT_ID must match exactly, PRINT_INDEX regardless of case. On failure
// after a scan the cursor is at the end, so callers must stop on false.
bool TSelectPrintTableForm::LocateTemplate(int entry)
{
    if (!Query.Active() || entry < 0 || entry >= int(entryIds_.size()))
        return false;
    const QString id = entryIds_[entry];
    for (Query.First(); !Query.Eof(); Query.Next())
        if (Query.FieldByName(QStringLiteral("PRINT_ID")).AsString() == id
            && Query.FieldByName(QStringLiteral("PRINT_INDEX")).AsString().compare(PrintIndex, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Needs Query on the chosen row, so LocateTemplate comes first. The row's type selects the field
// list: "M" takes MasterFields, "MD" DetailFields, and other values are refused with a hint.
bool TSelectPrintTableForm::LoadTemplate(bool forEdit)
{
    const QString type = Query.FieldByName(QStringLiteral("PRINT_TYPE")).AsString();
    if (type == QLatin1String("M")) {
        ReportRunTime1.FieldMap = MasterFields;
    } else if (type == QLatin1String("MD")) {
        ReportRunTime1.FieldMap = DetailFields;
    } else {
        ShowHintBox(QStringLiteral("没有打印字段列表"));
        return false;
    }
    const QString printId = Query.FieldByName(QStringLiteral("PRINT_ID")).AsString();
    // Set before the template is read, so it names the row even when loading fails afterwards; the
    // caller should rely on it only after the window closed with OK.
    ChosenPrintId = printId;
    // Print in ChooseOnly mode needs just the id. Preview passes forEdit as true to get past this
    // line, since it has to have the template loaded.
    if (ChooseOnly && !forEdit)
        return true;
    try {
        if (!TemplateFolder.isEmpty()) {
            const QString path = zq::reports::TemplateFilePath(TemplateFolder, printId);
            // Only a plain identifier names a file, and only one in the folder.
            if (!zq::reports::IsPlainTemplateId(printId) || !QFileInfo(path).isFile()) {
                ShowHintBox(QStringLiteral("报表模版文件:") + path + QLatin1Char('\n')
                            + QStringLiteral("没有找到报表模版文件"));
                return false;
            }
            return ReportRunTime1.SetReportFile(path);
        }
        const std::optional<QByteArray> stream =
            zq::reports::ReadTemplateRow(Query.Db(), TemplateTable, printId);
        if (!stream) {
            ShowHintBox(QStringLiteral("数据库里没有找到报表模版文件"));
            return false;
        }
        // QBuffer works on the array it is given without copying it, so bytes is declared before
        // the buffer and outlives it.
        QByteArray bytes = *stream;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return ReportRunTime1.LoadFromStream(buffer, 0);
    } catch (const zq::reports::ETemplateFormatError&) {
        // Only a malformed template and a file that cannot be opened become hints here; other
        // exceptions, such as database errors from ReadTemplateRow, leave this method.
        ShowHintBox(QStringLiteral("打开报表错误"));
        return false;
    } catch (const zq::reports::EFOpenError&) {
        ShowHintBox(QStringLiteral("报表模版文件:") + zq::reports::TemplateFilePath(TemplateFolder, printId)
                    + QLatin1Char('\n') + QStringLiteral("没有找到报表模版文件"));
        return false;
    }
}

// ---- print and preview ----

bool TSelectPrintTableForm::StatusAllows()
{
    if (StatusField.isEmpty())
        return true;
    const zq::Field* f = StatusDataSet && StatusDataSet->Active() ? StatusDataSet->FindField(StatusField) : nullptr;
    if (f && f->AsString() == StatusValue)
        return true;
    ShowHintBox(QStringLiteral("状态不是：") + StatusValue + QStringLiteral(" 的记录不可以打印"));
    return false;
}

// On true, Query stands on the selected row, ready for LoadTemplate. The texts differ per action,
// so the caller supplies them in the order in which the checks run.
bool TSelectPrintTableForm::CommonChecks(const Checks& texts)
{
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(texts.noRow);
        return false;
    }
    const int entry = ItemIndex();
    if (entry < 0) {
        ShowHintBox(texts.noSelection);
        return false;
    }
    if (!LocateTemplate(entry)) {
        ShowHintBox(texts.notFound);
        return false;
    }
    return StatusAllows();
}

void TSelectPrintTableForm::RunReport(bool preview)
{
    TReportRunTime& engine = ReportRunTime1;
    if (!ExtraVarName.isEmpty() && preview)
        engine.SetVarValue(ExtraVarName, ExtraVarValue);
    // The member CompanyName hides the global of the same name, hence the :: for the fallback when
    // the caller left it empty.
    engine.SetVarValue(QStringLiteral("单位名称"), CompanyName.isEmpty() ? ::CompanyName : CompanyName);
    engine.FitPage = FitPage;
    engine.DefaultDataSet = SourceDataSet;
    engine.AddSpace = CheckBox1->isChecked();
    // Lives until the method returns, so it spans the whole preview or print run over
    // SourceDataSet.
    const TScopedRecord back(SourceDataSet);
    if (preview)
        engine.PrintPreview(true);
    else
        engine.PrintReport(true);
}

void TSelectPrintTableForm::Button_PrintClick(QObject*)
{
    if (!CommonChecks({QStringLiteral("没有报表模版记录,不能打印报表"), QStringLiteral("请选择要打印的报表模版"),
                       QStringLiteral("没有找到报表模版,不能打印报表")}))
        return;
    if (!LoadTemplate(false))
        return;
    // Closing with OK tells the caller that ChosenPrintId holds the choice; no report is run.
    if (ChooseOnly) {
        accept();
        return;
    }
    RunReport(false);
}

void TSelectPrintTableForm::Button_PreClick(QObject*)
{
    if (!CommonChecks({QStringLiteral("没有报表模版记录,不能预览报表"), QStringLiteral("请选择要预览的报表模版"),
                       QStringLiteral("没有找到报表模版,不能预览报表")}))
        return;
    if (!LoadTemplate(true))
        return;
    RunReport(true);
}

void TSelectPrintTableForm::Button_DeleteClick(QObject*)
{
    if (!Query.Active())
        return;
    if (Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有报表模版记录,不能删除报表模版"));
        return;
    }
    const int entry = ItemIndex();
    if (entry < 0) {
        ShowHintBox(QStringLiteral("请选择要删除的报表模版"));
        return;
    }
    if (!LocateTemplate(entry)) {
        ShowHintBox(QStringLiteral("没有找到报表模版,不能删除报表模版"));
        return;
    }
    // The catalogue row goes; its template file or data-table row stays.
    Query.DeleteRecord();
    // Rebuilds the buttons from the rows still in the open query, without querying the catalogue
    // again as add and edit do.
    FillTemplateList();
}

// ---- the designer ----

std::unique_ptr<TCreportForm> TSelectPrintTableForm::MakeDesigner(bool master)
{
    std::unique_ptr<TCreportForm> designer(CreateForm<TCreportForm>());
    designer->PrintFields = master ? MasterFields : DetailFields;
    designer->DatabaseName = QStringLiteral("ZQRoomDataBase");
    designer->PrintType = master ? QStringLiteral("M") : QStringLiteral("MD");
    designer->PrintIndex = PrintIndex;
    designer->TemplateFolder = TemplateFolder;
    designer->TemplateTable = TemplateTable;
    designer->MasterDataSet = DataSetStatement1;
    designer->DetailDataSet = DataSetStatement2;
    // The designer's previews fill the template as this window's do.
    designer->CompanyName = CompanyName.isEmpty() ? ::CompanyName : CompanyName;
    designer->Session = TSessionValues::Current();
    if (master) {
        designer->ReportRunTime1.FitPage = FitPage;
        designer->DefaultDataSet = SourceDataSet;
    }
    return designer;
}

void TSelectPrintTableForm::button_AddClick(QObject*)
{
    // The user is asked only when both captions are set; otherwise the caller's NewTemplateKind
    // stands. The answer is stored in that field, and a cancelled choice (0) leaves it as it was.
    if (!MasterCaption.isEmpty() && !DetailCaption.isEmpty()) {
        const int kind = PickOneOfTwo(QStringLiteral("设置选择窗口"), MasterCaption, DetailCaption);
        if (kind == 0)
            return;
        NewTemplateKind = kind;
    }
    const int rows = Query.Active() ? Query.RecordCount() : 0;
    if (SingleTemplate && !entryIds_.isEmpty()) {
        ShowHintBox(QStringLiteral("该报表只能有1个"));
        return;
    }
    // The limit is seven rows, whatever the text says.
    if (rows >= 7) {
        ShowHintBox(QStringLiteral("不能超过10个报表"));
        return;
    }
    if (!StatusAllows())
        return;
    // NewTemplateKind is 0 by default, so without a caller's value or a user's choice no designer
    // opens.
    if (NewTemplateKind != 1 && NewTemplateKind != 2)
        return;
    {
        // The block destroys the designer before the catalogue is queried again.
        std::unique_ptr<TCreportForm> designer = MakeDesigner(NewTemplateKind == 1);
        ExecModal(*designer);
    }
    OpenCatalogue();
}

void TSelectPrintTableForm::button_EditClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有报表模版记录,不能修改报表模版"));
        return;
    }
    const int entry = ItemIndex();
    if (entry < 0) {
        ShowHintBox(QStringLiteral("请选择要修改的报表模版"));
        return;
    }
    if (!StatusAllows())
        return;
    if (!LocateTemplate(entry)) {
        ShowHintBox(QStringLiteral("没有找到报表模版,不能修改报表模版"));
        return;
    }
    const QString type = Query.FieldByName(QStringLiteral("PRINT_TYPE")).AsString();
    if (type != QLatin1String("M") && type != QLatin1String("MD"))
        return;
    {
        std::unique_ptr<TCreportForm> designer = MakeDesigner(type == QLatin1String("M"));
        // The designer gets the id from the row LocateTemplate found, and must have it before
        // OpenCatalogued is called.
        designer->PrintId = Query.FieldByName(QStringLiteral("PRINT_ID")).AsString();
        // A template that cannot be opened has been reported; there is nothing to edit.
        if (!designer->OpenCatalogued())
            return;
        ExecModal(*designer);
    }
    OpenCatalogue();
}

// Works from the column, title and footer lists the caller filled in; neither the catalogue nor
// the selected template plays a part.
void TSelectPrintTableForm::Button_ExcelClick(QObject*)
{
    ZQExcel.ID = ExcelSerial;
    ZQExcel.ExportDataSet(ExcelColumns, ExcelTitleLines, ExcelFooters);
}

void TSelectPrintTableForm::Button_CloseClick(QObject*)
{
    reject();
}

void TSelectPrintTableForm::CheckBox1Click(QObject*)
{
    // Stored under the same parameter name FormShow reads, so the choice is back at the next show.
    SetParameter(QStringLiteral("整页打印"), CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
}
