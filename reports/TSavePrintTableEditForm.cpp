/*
 * Lists the catalogue rows of one PRINT_INDEX and PRINT_TYPE so that a template can be renamed,
 * deleted or picked. FormCreate prepares the query, the field rules and the state handler;
 * FormShow then takes the caller's values, binds the two parameters and opens the query, so those
 * values must be set before the window is shown. The button handlers, the grid and the keys all
 * work on the current row of the shared Query. DSStateChange keeps the OK button and the name box
 * in step with its state, and ChosenId and ChosenName read the picked row afterwards.
 */
#include "reports/TSavePrintTableEditForm.h"

#include "core/ColumnRules.h"
#include "core/MessageBoxes.h"
#include "core/TZQDataSource.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/FormImeName.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Database.h"
#include "reports/CatalogueQuery.h"
#include "reports/TemplateStore.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// The caption is decoded as UTF-8 because it can hold Chinese text; the field name and kind are
// plain ASCII codes.
TFieldsData Rule(const char* field, const char* caption, const char* kind, bool required, bool visible)
{
    TFieldsData r;
    r.FieldName = QString::fromLatin1(field);
    r.Caption = QString::fromUtf8(caption);
    r.Kind = QString::fromLatin1(kind);
    r.Required = required;
    r.Visible = visible;
    return r;
}

// An invalid colour means none was given, and the widget then keeps its palette.
void Paint(QWidget* w, const QColor& color)
{
    if (!color.isValid())
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
}

} // namespace

TSavePrintTableEditForm::TSavePrintTableEditForm(QWidget* parent) : TZQAppPopForm(parent)
{
    setObjectName(QStringLiteral("SavePrintTableEditForm"));
    setWindowTitle(QStringLiteral("报表模板资料录入编辑窗口"));
    resize(560, 380);
    // The window refuses a close during an edit with its own words (FormCloseQuery).
    Query.Tag = 1;

    auto* top = new QHBoxLayout(Panel400);
    top->setContentsMargins(6, 6, 6, 6);
    Label1 = new QLabel(QStringLiteral("报表模板标题"), Panel400);
    Label1->setObjectName(QStringLiteral("Label1"));
    ZQDBEdit1 = new TZQDBEdit(Panel400);
    ZQDBEdit1->setObjectName(QStringLiteral("ZQDBEdit1"));
    ZQDBEdit1->SetDataSet(&Query);
    ZQDBEdit1->SetDataField(QStringLiteral("PRINT_NAME"));
    top->addWidget(Label1);
    top->addWidget(ZQDBEdit1, 1);

    // Templates are added by the designer's Save as, not here.
    button_add->hide();
    button_find->hide();
    Button_Print->hide();
    // The buttons stay as hidden widgets, but the data source no longer holds pointers through
    // which it could change them.
    DS.Button_Add = nullptr;
    DS.Button_Find = nullptr;
    DS.Button_Print = nullptr;
}

TSavePrintTableEditForm::~TSavePrintTableEditForm()
{
    // The body runs before members and child widgets are destroyed, so a state change raised by
    // the close still finds what DSStateChange touches.
    Query.CloseQuery();
}

void TSavePrintTableEditForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    // Both parameters stay unbound here; FormShow gives them their values just before it opens the
    // query.
    PrepareCatalogueQuery(Query, UpdateSQL1,
                          QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = :PRINT_INDEX AND "
                                         "PRINT_TYPE = :PRINT_TYPE"));
    TFieldsData name = Rule("PRINT_NAME", "报表名称", "C", true, true);
    name.Width = 60;
    // The query and the grid share these rules. Rows with an empty caption are the hidden key
    // columns, which are required all the same.
    auto rules = MakeRules<TFieldsData>({name, Rule("PRINT_INDEX", "", "C", true, false),
                                         Rule("PRINT_ID", "序号", "C", true, false),
                                         Rule("EDIT_NAME", "编辑人员", "C", false, true),
                                         Rule("EDIT_DATE", "编辑日期", "D", false, true),
                                         Rule("PRINT_TYPE", "", "C", true, false)});
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
}

void TSavePrintTableEditForm::FormShow()
{
    // Set before the base FormShow, so that whatever it works out from Rights already sees all
    // four granted.
    Rights.Add = Rights.Edit = Rights.Delete = Rights.Browse = true;
    TZQAppPopForm::FormShow();
    for (QWidget* w : std::initializer_list<QWidget*>{ZQDBEdit1, DBGrid})
        Paint(w, Session.BrowseColor);
    // The caller's database, user and date, for the stamps of a rename.
    Query.SetDatabaseName(DatabaseName);
    StampCatalogueQuery(Query, Session);
    // The caller's colours, where it gave them.
    if (Session.BrowseColor.isValid())
        DS.BrowseColor = Session.BrowseColor;
    if (Session.FocusColor.isValid())
        DS.ColorOnFocus = Session.FocusColor;
    if (Session.EditColor.isValid())
        DS.EditColor = Session.EditColor;
    SetFormImeName(this, Session.ImeName);
    // Closed and cleared first, so that showing the window again binds the present key instead of
    // adding to old parameters.
    Query.CloseQuery();
    Query.GetParams().Clear();
    Query.ParamByName(QStringLiteral("PRINT_INDEX")).SetAsString(PrintIndex);
    Query.ParamByName(QStringLiteral("PRINT_TYPE")).SetAsString(PrintType);
    Query.OpenWithHooks();
    // Called directly as well, so the controls are right even if opening raised no state change.
    DSStateChange();
}

void TSavePrintTableEditForm::DSStateChange()
{
    // OK goes with the edit button: a row can be picked while the list is browsed.
    button_Ok->setEnabled(button_edit->isEnabled());
    ZQDBEdit1->SetReadOnly(!Query.Editing());
}

QString TSavePrintTableEditForm::ChosenId() const
{
    // Gives null, and so an empty string, for a closed query, an empty list or an absent field.
    const zq::Field* f = Query.Active() && !Query.IsEmpty() ? Query.FindField(QStringLiteral("PRINT_ID")) : nullptr;
    return f ? f->AsString() : QString();
}

QString TSavePrintTableEditForm::ChosenName() const
{
    const zq::Field* f = Query.Active() && !Query.IsEmpty() ? Query.FindField(QStringLiteral("PRINT_NAME")) : nullptr;
    return f ? f->AsString() : QString();
}

void TSavePrintTableEditForm::button_editClick(QObject* Sender)
{
    // The base handler comes first because it starts the edit that the field assignment below
    // belongs to.
    TZQAppPopForm::button_editClick(Sender);
    Query.FieldByName(QStringLiteral("PRINT_TYPE")).SetAsString(PrintType);
    ZQDBEdit1->setFocus();
}

void TSavePrintTableEditForm::button_deleteClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty())
        zq::Abort();
    // Read before the deletion: afterwards the current row is another one or none, and the id
    // would name the wrong file.
    const QString printId = ChosenId();
    zq::Database& db = zq::Database::ByName(Query.DatabaseName());
    // Cleared here as well as after the deletion, since an exception from DeleteRecord would skip
    // the later clearing. With a folder set, or no table named, both stay empty and only the
    // catalogue row is deleted.
    Query.KeyValue.clear();
    Query.DetailTable.clear();
    if (TemplateFolder.isEmpty() && !TemplateTable.isEmpty()) {
        // Only a template table of the database is named in the statement.
        if (!zq::reports::IsTemplateTable(db, TemplateTable)) {
            ShowHintBox(QStringLiteral("报表模板删除过程发生错误"));
            return;
        }
        Query.KeyValue = QStringLiteral("PRINT_ID");
        Query.DetailTable = TemplateTable.toUpper();
        Query.DetailDError = QStringLiteral("报表模板");
    }
    // The question comes first; the data row and the catalogue row are deleted in one
    // transaction, so a refusal of either keeps both.
    Query.DeleteRecord();
    Query.KeyValue.clear();
    Query.DetailTable.clear();
    // The file goes once the row that names it has gone; one that is missing already is
    // no error.
    if (!TemplateFolder.isEmpty() && zq::reports::IsPlainTemplateId(printId))
        QFile::remove(zq::reports::TemplateFilePath(TemplateFolder, printId));
}

void TSavePrintTableEditForm::button_saveClick(QObject* Sender)
{
    // F8 can save while the name box still has the focus, so its text is copied to the field
    // explicitly before the base handler saves.
    if (Query.Editing())
        Query.FieldByName(QStringLiteral("PRINT_NAME")).SetAsString(ZQDBEdit1->text());
    TZQAppPopForm::button_saveClick(Sender);
    DBGrid->setFocus(Qt::OtherFocusReason);
}

void TSavePrintTableEditForm::button_cancelClick(QObject* Sender)
{
    TZQAppPopForm::button_cancelClick(Sender);
    DBGrid->setFocus(Qt::OtherFocusReason);
}

void TSavePrintTableEditForm::button_OkClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("必须选择一个记录"));
        return;
    }
    accept();
}

void TSavePrintTableEditForm::DBGridDblClick(QObject*)
{
    if (Query.Active() && !Query.IsEmpty())
        ClickIfUsable(button_Ok);
}

void TSavePrintTableEditForm::FormCloseQuery(bool& canClose)
{
    // canClose is only ever lowered, so a refusal made before this call stands.
    if (Query.Editing()) {
        ShowHintBox(QStringLiteral("必须保存或取消新增、修改的数据"));
        canClose = false;
    }
}

bool TSavePrintTableEditForm::FormKeyDown(QKeyEvent* event)
{
    // During an edit Enter is reported as unhandled and picks nothing; while browsing it acts as
    // OK and counts as handled even if the button is disabled.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (Query.Editing())
            return false;
        ClickIfUsable(button_Ok);
        return true;
    }
    return ClickForKey(event, {{Qt::Key_F3, button_Ok},
                               {Qt::Key_F6, button_edit},
                               {Qt::Key_F7, button_delete},
                               {Qt::Key_F8, button_save},
                               {Qt::Key_F9, button_cancel},
                               {Qt::Key_F12, button_close}});
}
