/*
 * Turns one column of one table into a pick list that can be searched, edited and chosen from.
 * SetupPickList derives the statements, grid columns and duplicate check from the two names, so it
 * has to run after FormCreate has set the database name and before FormShow opens the query. From
 * then on the dataset leads: its state decides through DSStateChange whether the value editor or
 * the search box lies on top, and scrolling copies the current value into that box. Search and
 * button_allClick both swap the statement through reopen. The query stays open on acceptance, so
 * Value() can still read the row.
 */
#include "recordcard/TSelectEditForm.h"

#include "core/ColumnRules.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/TZQDataSource.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/SqlText.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString SearchHint = QStringLiteral("按回车键进行查找");

TFieldsData rule(const QString& field, const QString& caption, const char* kind)
{
    TFieldsData r;
    r.FieldName = field;
    r.Caption = caption;
    r.Kind = QString::fromLatin1(kind);
    return r;
}

} // namespace

TSelectEditForm::TSelectEditForm(QWidget* parent) : TZQAppPopForm(parent)
{
    setObjectName(QStringLiteral("SelectEditForm"));
    resize(404, 293);
    // The window refuses a close during an edit with its own words (FormCloseQuery), not
    // the controller's.
    Query.Tag = 1;

    Panel400->setFixedHeight(32);
    Label1 = new QLabel(SearchHint, Panel400);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(4, 8, 100, 16);
    // The value editor and the search box share one place; the state brings one forward.
    ZQDBEdit1 = new TZQDBEdit(Panel400);
    ZQDBEdit1->setObjectName(QStringLiteral("ZQDBEdit1"));
    ZQDBEdit1->SetDataSet(&Query);
    ZQDBEdit1->setGeometry(104, 6, 278, 20);
    ZQEdit1 = new TZQEdit(Panel400);
    ZQEdit1->setObjectName(QStringLiteral("ZQEdit1"));
    ZQEdit1->setGeometry(104, 6, 278, 20);
    // The search box is the window's own, never locked or recoloured by the data source.
    SetTag(ZQEdit1, 100);

    button_add->setText(QStringLiteral("增加[F5]"));
    button_all = new QPushButton(QStringLiteral("全部数据"), Panel2);
    button_all->setObjectName(QStringLiteral("button_all"));
    button_all->setAutoDefault(false);
    button_all->setCursor(Qt::PointingHandCursor);
    button_find->hide();
    Button_Print->hide();
    // A Qt widget holds one layout at a time, so the present one has to go before the grid can be
    // installed. Deleting a layout leaves the buttons it arranged alive.
    delete Panel2->layout();
    auto* buttons = new QGridLayout(Panel2);
    buttons->setContentsMargins(4, 4, 4, 4);
    int i = 0;
    // Eight buttons fill two rows of four: button_cancel has i = 5, so it lands in row 5 / 4 = 1,
    // column 5 % 4 = 1, the second place of the second row.
    for (QPushButton* b : {button_Ok, button_add, button_edit, button_delete, button_save, button_cancel, button_all,
                           button_close})
        buttons->addWidget(b, i / 4, i % 4), ++i;

    BindClick(button_all, [this](QObject*) { button_allClick(); });
    connect(ZQEdit1, &QLineEdit::returnPressed, this, [this] { Guarded(this, [this] { Search(); }); });
}

TSelectEditForm::~TSelectEditForm() { Query.CloseQuery(); }

void TSelectEditForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    Query.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    for (QWidget* w : std::initializer_list<QWidget*>{ZQDBEdit1, ZQEdit1, DBGrid}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, DefaultBrowseColor);
        w->setPalette(p);
    }
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
    // A scroll overwrites the search box with the value of the new row; a post does the same,
    // because it can change the value while the cursor stays put.
    Query.AfterScroll = [this](zq::Dataset&) { showCurrentValue(); };
    Query.AfterPost = [this](zq::Dataset&) { showCurrentValue(); };
}

void TSelectEditForm::SetupPickList(const QString& column, const QString& caption, const QString& table)
{
    // Both names go into the statements: they must be the database's own.
    zq::Database& db = zq::Database::ByName(Query.DatabaseName());
    const QString bare = table.trimmed();
    if (!db.HasTable(bare) || !db.HasColumn(bare, column.trimmed()))
        throw zq::DbError(zq::DbErrorKind::NotFound, {}, QStringLiteral("no pick-list table %1 with column %2").arg(bare, column));

    // No member is touched until both names are found, so a throw above leaves an earlier setup
    // whole.
    caption_ = caption;
    column_ = column.trimmed();
    table_ = table;
    fullSql_ = QStringLiteral("SELECT *  FROM ") + table_ + QStringLiteral(" ORDER BY ") + column_;
    Query.SetTableName(table_);
    Query.SetSQL(fullSql_);
    ZQDBEdit1->SetDataField(column_);

    TFieldsData value = rule(column_, caption_, "C");
    value.Width = 60;
    auto rules = MakeRules<TFieldsData>({value, rule(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), "C"),
                                         rule(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), "D"),
                                         rule(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), "C"),
                                         rule(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), "D")});
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);

    // The value is its own key: the plain parameter carries the new text, the OLD_ one the text
    // before the edit. Renaming A to B sets the column to B where it equals A. No other key is
    // compared, so the statement hits a single row only while the values are unique, which the
    // check at the end of this method is for.
    UpdateSQL1.ModifySQL = {QStringLiteral("UPDATE ") + table_,
                            QStringLiteral("SET"),
                            QStringLiteral("  ") + column_ + QStringLiteral(" = :") + column_ + QLatin1Char(','),
                            QStringLiteral("  EDIT_NAME = :EDIT_NAME,"),
                            QStringLiteral("  EDIT_DATE = :EDIT_DATE,"),
                            QStringLiteral("  CREATE_NAME = :CREATE_NAME,"),
                            QStringLiteral("  CREATE_DATE = :CREATE_DATE"),
                            QStringLiteral("WHERE"),
                            QStringLiteral("  ") + column_ + QStringLiteral(" = :OLD_") + column_};
    UpdateSQL1.InsertSQL = {QStringLiteral("INSERT INTO ") + table_,
                            QStringLiteral("  (") + column_ + QStringLiteral(", EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE)"),
                            QStringLiteral("VALUES"),
                            QStringLiteral("  (:") + column_ + QStringLiteral(", :EDIT_NAME, :EDIT_DATE, :CREATE_NAME, :CREATE_DATE)")};
    UpdateSQL1.DeleteSQL = {QStringLiteral("DELETE FROM ") + table_, QStringLiteral("WHERE"),
                            QStringLiteral("  ") + column_ + QStringLiteral(" = :OLD_") + column_};
    UpdateSQL1.KeyFields = {column_};

    Label1->setText(caption_);
    setWindowTitle(caption_ + QStringLiteral("数据选择编辑窗口"));

    TCheckData unique;
    unique.FieldName = column_;
    // The text stops after WHERE and is no whole statement by itself; the column to compare is
    // described in Fields[0].
    unique.Sql = QStringLiteral("SELECT ") + column_ + QStringLiteral(" FROM ") + table_ + QStringLiteral(" WHERE ");
    unique.Fields[0] = {column_, column_, {}, {}, QStringLiteral("C")};
    unique.Unique = true;
    unique.Message = caption_ + QStringLiteral("重复");
    unique.Control = ZQDBEdit1;
    Query.SetCheckData(MakeRules<TCheckData>({unique}));
}

void TSelectEditForm::FormShow()
{
    TZQAppPopForm::FormShow();
    // New rows are stamped in the CREATE_ columns, edited ones in the EDIT_ columns. The edit
    // rules leave the CREATE_ columns out, so the UPDATE writes back what the row already held
    // there.
    Query.SetInsertData(MakeRules<TInsertData>(
        {FixedInsertValue(QStringLiteral("CREATE_NAME"), CurrentUserName), FixedInsertValue(QStringLiteral("CREATE_DATE"), WorkDate)}));
    Query.SetEditData(MakeRules<TEditData>({{QStringLiteral("EDIT_NAME"), {}, CurrentUserName},
                                            {QStringLiteral("EDIT_DATE"), {}, WorkDate}}));
    DS.ColorOnFocus = DefaultFocusColor;
    DS.EditColor = DefaultEditColor;
    DS.BrowseColor = DefaultBrowseColor;
    if (!Query.Active()) Query.OpenWithHooks();
    // Called by hand because a query that was already open changes no state here, and the labels
    // and buttons still have to be set.
    DSStateChange();
}

QString TSelectEditForm::Value() const
{
    const zq::Field* f = Query.Active() ? Query.FindField(column_) : nullptr;
    return f && !Query.IsEmpty() ? f->AsString() : QString();
}

void TSelectEditForm::showCurrentValue() { ZQEdit1->setText(Value()); }

void TSelectEditForm::DSStateChange()
{
    if (Query.Editing()) {
        Label1->setText(caption_);
        ZQDBEdit1->raise();
        // The pressed button goes off with the state: the value input takes what is typed.
        ZQDBEdit1->setFocus(Qt::OtherFocusReason);
    } else {
        Label1->setText(SearchHint);
        ZQEdit1->raise();
    }
    ZQDBEdit1->SetReadOnly(!Query.Editing());
    button_Ok->setEnabled(button_add->isEnabled() && button_add->isVisible());
}

// A null pattern means that the statement has no parameter; Search passes at least "%%", which is
// not null. The old parameters are cleared before the new text goes in, so PATTERN does not linger
// when the full list comes back.
void TSelectEditForm::reopen(const QString& sql, const QString& pattern)
{
    Query.Close();
    Query.GetParams().Clear();
    Query.SetSQL(sql);
    if (!pattern.isNull()) Query.ParamByName(QStringLiteral("PATTERN")).SetAsString(pattern);
    Query.OpenWithHooks();
}

void TSelectEditForm::Search()
{
    if (Query.Editing()) return;
    // Blank input becomes the pattern "%%", which finds the rows whose value is not NULL; "ab"
    // becomes "%ab%". The doubled backslash in the C++ text below is one backslash in the SQL, the
    // escape character.
    const QString text = ZQEdit1->text().trimmed();
    // The text is matched literally: its quotes, "%" and "_" are plain characters.
    reopen(QStringLiteral("SELECT * FROM ") + table_ + QStringLiteral(" WHERE ") + column_ +
               QStringLiteral(" LIKE :PATTERN ESCAPE '\\' ORDER BY ") + column_,
           QLatin1Char('%') + zq::EscapeLike(text) + QLatin1Char('%'));
    // Reopening moves the cursor, and showCurrentValue then puts a row's value into the box, so
    // the searched text is written back.
    ZQEdit1->setText(text);
    ZQEdit1->setFocus(Qt::OtherFocusReason);
}

void TSelectEditForm::button_allClick()
{
    // reopen closes the query, which would take an unsaved record with it.
    if (Query.Editing()) return;
    reopen(fullSql_, QString());
}

void TSelectEditForm::button_saveClick(QObject* Sender)
{
    // The typed text is put into the field explicitly, so the last input is saved even when the
    // focus never left the editor, as when F8 is used.
    if (Query.Editing()) Query.FieldByName(column_).SetAsString(ZQDBEdit1->text());
    TZQAppPopForm::button_saveClick(Sender);
    DBGrid->setFocus(Qt::OtherFocusReason);
}

void TSelectEditForm::button_cancelClick(QObject* Sender)
{
    TZQAppPopForm::button_cancelClick(Sender);
    DBGrid->setFocus(Qt::OtherFocusReason);
}

void TSelectEditForm::button_OkClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("必须选择一个记录"));
        return;
    }
    accept();
}

void TSelectEditForm::DBGridDblClick(QObject* Sender)
{
    if (Query.Active() && !Query.IsEmpty()) button_OkClick(Sender);
}

void TSelectEditForm::FormCloseQuery(bool& canClose)
{
    if (Query.Editing()) {
        ShowHintBox(QStringLiteral("必须保存或取消新增、修改的数据"));
        canClose = false;
    }
}

bool TSelectEditForm::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3) {
        // F3 counts as handled even when an edit in progress keeps it from clicking OK.
        if (!Query.Editing()) ClickIfUsable(button_Ok);
        return true;
    }
    return ClickForKey(event, {{Qt::Key_F5, button_add},
                               {Qt::Key_F6, button_edit},
                               {Qt::Key_F7, button_delete},
                               {Qt::Key_F8, button_save},
                               {Qt::Key_F9, button_cancel},
                               {Qt::Key_F12, button_close}});
}
