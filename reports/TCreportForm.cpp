// The designer window: its controls, the grid commands, the format row, the codes, the
// pictures, the zoom, and preview and print through the window's engine. Opening and
// saving documents are in TCreportFormFile.cpp.

#include "reports/TCreportForm.h"

#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "platform/os/Cp936.h"
#include "reports/CatalogueQuery.h"
#include "reports/DesignerDialogs.h"
#include "reports/TMarginkForm.h"
#include "reports/TReportControl.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// Title of the window while no document is open. FormCreate sets it before it looks at the command
// line, so a template opened from there can put its own title over it.
const QString kNoReport = QStringLiteral("[无报表]");

// Makes one flat button and adds it through row->layout(), so the row needs its layout before the
// first call, and buttons stand from left to right in the order of the calls. The row is the
// parent and owns the button. Only the height is fixed: 28 is a least width, so captions of two or
// three characters can widen the button.
QToolButton* ToolButton(QWidget* row, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(row);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedHeight(28);
    b->setMinimumWidth(28);
    row->layout()->addWidget(b);
    return b;
}

// A ToolButton that stays down when pressed. It excludes no other button by itself; that comes
// from the button groups in BuildFormatRow, which is why bold, italic and underline can be down
// together.
QToolButton* Toggle(QWidget* row, const char* name, const QString& caption, const QString& hint)
{
    QToolButton* b = ToolButton(row, name, caption, hint);
    b->setCheckable(true);
    return b;
}

// A message of the application with an OK button, under the caption given.
void WarningBox(QWidget* owner, const QString& caption, const QString& text)
{
    MessageRequest request;
    request.kind = MessageKind::Hint;
    request.caption = caption;
    request.text = text;
    request.owner = owner;
    request.topmost = false;
    ShowMessage(request);
}

} // namespace

// Builds the widgets from top to bottom and wires them, but loads no data: FormCreate fills the
// font list and prepares the query, and showEvent takes over the fields and data sets. Both use
// widgets made here, so they can run only after this constructor.
TCreportForm::TCreportForm(QWidget* owner) : TZQWindow(owner), Query(this), ReportRunTime1(this)
{
    setObjectName(QStringLiteral("CreportForm"));
    setWindowTitle(QStringLiteral("报表设置"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x40, 0x80, 0x80)); // $808040
    setPalette(pal);
    setAutoFillBackground(true);
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(12);
    setFont(face);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The menu bar has to exist before BuildMenus, which adds its menus to MainMenu1.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    outer->setMenuBar(MainMenu1);
    BuildMenus();

    // The usual face for the bars; the page lies on the dark ground.
    QPalette bars = pal;
    bars.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(68);
    Panel1->setAutoFillBackground(true);
    Panel1->setPalette(bars);
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(2, 2, 2, 2);
    top->setSpacing(4);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    auto* toolRow = new QWidget(Panel1);
    toolRow->setObjectName(QStringLiteral("ToolRow"));
    toolRow->setFixedHeight(32);
    auto* formatRow = new QWidget(Panel1);
    formatRow->setObjectName(QStringLiteral("FormatRow"));
    formatRow->setFixedHeight(32);
    rows->addWidget(toolRow);
    rows->addWidget(formatRow);
    top->addLayout(rows, 1);
    auto* fields = new QWidget(Panel1);
    fields->setObjectName(QStringLiteral("FieldPanel"));
    top->addWidget(fields);
    BuildToolRow(toolRow);
    BuildFormatRow(formatRow);
    // Has to come before the height is set below, because the size hint of the panel counts the
    // lists only once they are in it. The 4 added there makes up for the margins of 2 above and
    // below: a hint of 76 gives a bar of 80, while a hint of 60 gives 64 and the bar keeps its 68.
    BuildFieldPanel(fields);
    // The bar grows where the field lists need more than its designed height.
    Panel1->setFixedHeight(std::max(68, fields->sizeHint().height() + 4));
    outer->addWidget(Panel1);

    const TPageBox box = MakePageBox(this, pal);
    ScrollBox1 = box.ScrollBox1;
    sheet_ = box.Sheet;
    ReportControl1 = box.ReportControl1;
    ReportControl1->CreportEdit = true;
    outer->addWidget(ScrollBox1, 1);
    // The viewport also changes size without the window doing so, as when a scroll bar comes or
    // goes. resizeEvent does not see that, so eventFilter centres the page again. The filter goes
    // in after ScrollBox1 and ReportControl1 are set, since eventFilter reads both.
    ScrollBox1->viewport()->installEventFilter(this);
    // Typing into a cell and dragging a border change the design as the commands do.
    ReportControl1->installEventFilter(this);
    // Compares the grid with the picture of it that eventFilter took at the press of the button. A
    // click that only selects a cell leaves both equal, and the document keeps its saved state; a
    // dragged border changes a height or a width and marks it.
    ReportControl1->OnMouseUp = [this](QMouseEvent*) {
        if (GridShape() != pressShape_)
            MarkUnsaved();
    };

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setAutoFillBackground(true);
    StatusBar1->setPalette(bars);
    outer->addWidget(StatusBar1);
    // The window starts maximized, so this is the size it takes when the user restores it.
    resize(1000, 700);
    setWindowState(Qt::WindowMaximized);
}

TCreportForm::~TCreportForm()
{
    // Both calls are made in the body, while the query, the engine and the child widgets are all
    // still alive; members and children are destroyed only after it.
    Query.CloseQuery();
    ReportRunTime1.ClearDataSets();
}

// Setup done once, after the constructor. The lists are filled before a template from the command
// line is opened, and filling them changes no cell, as the format row listens to the user's
// choices only.
void TCreportForm::FormCreate()
{
    PrepareCatalogueQuery(Query, UpdateSQL1,
                          QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :PRINT_ID"));
    Query.Name = QStringLiteral("Query");
    saved_ = true;
    setWindowTitle(kNoReport);
    fontbox->addItems(QFontDatabase::families());
    // The templates' own face: the program draws it with its Chinese font, so it is there
    // whatever the system calls its fonts.
    if (fontbox->findText(QStringLiteral("宋体")) < 0)
        fontbox->addItem(QStringLiteral("宋体"));
    fontbox->setCurrentIndex(qMin(1, fontbox->count() - 1));
    // Index 1 is the 9 in the size list of BuildFormatRow, the same size that fontChange falls
    // back to when the text is no usable number.
    fontsize->setCurrentIndex(1);
    const int song = fontbox->findText(QStringLiteral("宋体"));
    if (song >= 0)
        fontbox->setCurrentIndex(song);
    zoom_ = 100;
    // A template named on the command line opens at once; any other first argument (an
    // option, a name of nothing) is passed over.
    const QStringList args = QCoreApplication::arguments();
    // The first argument is the program itself, so a template can only be the second, and the size
    // is tested before args[1] is read.
    if (args.size() > 1 && QFileInfo(args[1]).isFile())
        Guarded(this, [&] { OpenFile(args[1]); });
    // Comes after the possible OpenFile, so the page size is worked out with the opened template
    // already in the control.
    ReportControl1->UpdatePageSize();
}

// ---- the controls ----

void TCreportForm::Bind(QAction* action, void (TCreportForm::*handler)())
{
    // The handler is captured by value because the connection outlives this call. With the window
    // as context object the connection ends together with it. The checked flag that triggered
    // carries is dropped, as the handlers take no arguments.
    connect(action, &QAction::triggered, this, [this, handler] { Guarded(this, [&] { (this->*handler)(); }); });
}

// Lets a button call the same handler as a menu entry. The object that BindClick passes on is
// ignored, since no handler depends on which control called it.
void TCreportForm::Bind(QToolButton* button, void (TCreportForm::*handler)())
{
    BindClick(button, [this, handler](QObject*) { (this->*handler)(); });
}

void TCreportForm::BuildMenus()
{
    // Makes one entry, owned by its menu, and returns it for the member. Keys left at their
    // default are empty and set no shortcut.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys = {}) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty())
            a->setShortcut(keys);
        return a;
    };
    MenuFile = MainMenu1->addMenu(QStringLiteral("文件(&F)"));
    MenuFile->setObjectName(QStringLiteral("File1"));
    FileOpen = item(MenuFile, "FileOpen", QStringLiteral("打开(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O));
    FileClose = item(MenuFile, "FileClose", QStringLiteral("关闭(&C)"));
    // F2 and this entry are the plain save (保存). Ctrl+S below belongs to saving under another name
    // (另存为), so the two must not be mixed up when the shortcuts or the bindings are changed.
    N29 = item(MenuFile, "N29", QStringLiteral("保存"), QKeySequence(Qt::Key_F2));
    FileSave = item(MenuFile, "FileSave", QStringLiteral("另存为(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
    MenuFile->addSeparator();
    MarginSetting = item(MenuFile, "MarginSetting", QStringLiteral("报表属性设置(&M)"));
    MenuFile->addSeparator();
    FileExit = item(MenuFile, "FileExit", QStringLiteral("退出(&X)"), QKeySequence(Qt::ALT | Qt::Key_F4));

    MenuTable = MainMenu1->addMenu(QStringLiteral("表格(&T)"));
    MenuTable->setObjectName(QStringLiteral("Table1"));
    NewTable = item(MenuTable, "NewTable", QStringLiteral("新建表格(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N));
    MenuTable->addSeparator();
    InsertLine = item(MenuTable, "InsertLine", QStringLiteral("插入行(&I)"));
    AddLine = item(MenuTable, "AddLine", QStringLiteral("添加行(&A)"));
    DeleteLine = item(MenuTable, "DeleteLine", QStringLiteral("删除行(&D)"));
    MenuTable->addSeparator();
    InsertCell = item(MenuTable, "InsertCell", QStringLiteral("插入单元格"));
    AddCell = item(MenuTable, "AddCell", QStringLiteral("添加单元格"));
    DeleteCell = item(MenuTable, "DeleteCell", QStringLiteral("删除单元格"));
    MenuTable->addSeparator();
    CombineCells = item(MenuTable, "CombineCells", QStringLiteral("合并单元格(&C)"));
    VSplitCell = item(MenuTable, "VSplitCell", QStringLiteral("纵向拆分单元格"));
    SplitCell = item(MenuTable, "SplitCell", QStringLiteral("拆分单元格(&L)"));
    MenuTable->addSeparator();
    CellBorderLine = item(MenuTable, "CellBorderLine", QStringLiteral("边框线"));
    CellDiagonalLine = item(MenuTable, "CellDiagonalLine", QStringLiteral("斜线"));
    CellFont = item(MenuTable, "CellFont", QStringLiteral("字体..."));
    CellColor = item(MenuTable, "CellColor", QStringLiteral("颜色..."));
    // The shortcuts work while the window is active, wherever the focus is.
    for (QAction* a : MenuFile->actions() + MenuTable->actions())
        addAction(a);

    // Entries are bound to the same handlers as the buttons of BuildToolRow, so a change in a
    // handler acts on the menu, the shortcut and the button alike.
    Bind(FileOpen, &TCreportForm::FileOpenClick);
    Bind(FileClose, &TCreportForm::FileCloseClick);
    Bind(N29, &TCreportForm::N29Click);
    Bind(FileSave, &TCreportForm::FileSaveClick);
    Bind(MarginSetting, &TCreportForm::MarginSettingClick);
    Bind(FileExit, &TCreportForm::FileExitClick);
    Bind(NewTable, &TCreportForm::NewTableClick);
    Bind(InsertLine, &TCreportForm::InsertLineClick);
    Bind(AddLine, &TCreportForm::AddLineClick);
    Bind(DeleteLine, &TCreportForm::DeleteLineClick);
    Bind(InsertCell, &TCreportForm::InsertCellClick);
    Bind(AddCell, &TCreportForm::AddCellClick);
    Bind(DeleteCell, &TCreportForm::DeleteCellClick);
    Bind(CombineCells, &TCreportForm::CombineCellsClick);
    Bind(VSplitCell, &TCreportForm::VSplitCellClick);
    Bind(SplitCell, &TCreportForm::SplitCellClick);
    Bind(CellBorderLine, &TCreportForm::CellBorderLineClick);
    Bind(CellDiagonalLine, &TCreportForm::CellDiagonalLineClick);
    Bind(CellFont, &TCreportForm::CellFontClick);
    Bind(CellColor, &TCreportForm::CellColorClick);
}

void TCreportForm::BuildToolRow(QWidget* row)
{
    // The layout is made first, as ToolButton finds it through row->layout(). The spacings below
    // go in at the point where they are called, so moving a line moves its place on the bar.
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(0);
    SpeedButton2 = ToolButton(row, "SpeedButton2", QStringLiteral("打开"), QStringLiteral("打开report文件"));
    SpeedButton23 = ToolButton(row, "SpeedButton23", QStringLiteral("新表"), QStringLiteral("新建表格"));
    SpeedButton5 = ToolButton(row, "SpeedButton5", QStringLiteral("关闭"), QStringLiteral("关闭当前文件"));
    SpeedButton3 = ToolButton(row, "SpeedButton3", QStringLiteral("保存"), QStringLiteral("保存"));
    SpeedButton6 = ToolButton(row, "SpeedButton6", QStringLiteral("设置"), QStringLiteral("打印设置"));
    SpeedButton4 = ToolButton(row, "SpeedButton4", QStringLiteral("预览"), QStringLiteral("打印预览"));
    SpeedButton11 = ToolButton(row, "SpeedButton11", QStringLiteral("打印"), QStringLiteral("打印"));
    layout->addSpacing(6);
    SpeedButton24 = ToolButton(row, "SpeedButton24", QStringLiteral("插行"), QStringLiteral("插入一行表格"));
    SpeedButton25 = ToolButton(row, "SpeedButton25", QStringLiteral("加行"), QStringLiteral("添加一行表格"));
    SpeedButton26 = ToolButton(row, "SpeedButton26", QStringLiteral("删行"), QStringLiteral("删除一行表格"));
    SpeedButton28 = ToolButton(row, "SpeedButton28", QStringLiteral("加格"), QStringLiteral("添加单元格"));
    SpeedButton17 = ToolButton(row, "SpeedButton17", QStringLiteral("插格"), QStringLiteral("插入一个单元格"));
    SpeedButton29 = ToolButton(row, "SpeedButton29", QStringLiteral("删格"), QStringLiteral("删除单元格"));
    SpeedButton1 = ToolButton(row, "SpeedButton1", QStringLiteral("合"), QStringLiteral("合并单元格"));
    // This button and the next carry the same caption 拆, and only the hints tell them apart: this
    // one splits a cell vertically by a count the user gives, the next one calls SplitCell.
    SpeedButton13 = ToolButton(row, "SpeedButton13", QStringLiteral("拆"), QStringLiteral("纵向拆分单元格"));
    SpeedButton14 = ToolButton(row, "SpeedButton14", QStringLiteral("拆"), QStringLiteral("拆分单元格"));
    SpeedButton30 = ToolButton(row, "SpeedButton30", QStringLiteral("边框"), QStringLiteral("单元格边框设置"));
    SpeedButton31 = ToolButton(row, "SpeedButton31", QStringLiteral("斜线"), QStringLiteral("单元格斜线设置"));
    SpeedButton32 = ToolButton(row, "SpeedButton32", QStringLiteral("字体"), QStringLiteral("字体设置"));
    SpeedButton33 = ToolButton(row, "SpeedButton33", QStringLiteral("颜色"), QStringLiteral("单元格颜色设置"));
    layout->addSpacing(6);
    SpeedButton8 = ToolButton(row, "SpeedButton8", QStringLiteral("适合"), QStringLiteral("宿放为窗口大小"));
    SpeedButton12 = ToolButton(row, "SpeedButton12", QStringLiteral("放大"), QStringLiteral("放大"));
    SpeedButton15 = ToolButton(row, "SpeedButton15", QStringLiteral("缩小"), QStringLiteral("缩小"));
    SpeedButton10 = ToolButton(row, "SpeedButton10", QStringLiteral("填图片"), QStringLiteral("填图片"));
    SpeedButton16 = ToolButton(row, "SpeedButton16", QStringLiteral("清图片"), QStringLiteral("清图片"));
    SpeedButton7 = ToolButton(row, "SpeedButton7", QStringLiteral("退出"), QStringLiteral("退出"));
    layout->addStretch(1);

    Bind(SpeedButton2, &TCreportForm::FileOpenClick);
    Bind(SpeedButton23, &TCreportForm::NewTableClick);
    Bind(SpeedButton5, &TCreportForm::FileCloseClick);
    // Bound to N29Click, the plain save, and not to FileSaveClick, which is the saving under
    // another name.
    Bind(SpeedButton3, &TCreportForm::N29Click);
    Bind(SpeedButton6, &TCreportForm::MarginSettingClick);
    Bind(SpeedButton4, &TCreportForm::SpeedButton4Click);
    Bind(SpeedButton11, &TCreportForm::SpeedButton11Click);
    Bind(SpeedButton24, &TCreportForm::InsertLineClick);
    Bind(SpeedButton25, &TCreportForm::AddLineClick);
    Bind(SpeedButton26, &TCreportForm::DeleteLineClick);
    Bind(SpeedButton28, &TCreportForm::AddCellClick);
    Bind(SpeedButton17, &TCreportForm::InsertCellClick);
    Bind(SpeedButton29, &TCreportForm::DeleteCellClick);
    Bind(SpeedButton1, &TCreportForm::CombineCellsClick);
    Bind(SpeedButton13, &TCreportForm::VSplitCellClick);
    Bind(SpeedButton14, &TCreportForm::SplitCellClick);
    Bind(SpeedButton30, &TCreportForm::CellBorderLineClick);
    Bind(SpeedButton31, &TCreportForm::CellDiagonalLineClick);
    Bind(SpeedButton32, &TCreportForm::CellFontClick);
    Bind(SpeedButton33, &TCreportForm::CellColorClick);
    Bind(SpeedButton8, &TCreportForm::SpeedButton8Click);
    Bind(SpeedButton12, &TCreportForm::SpeedButton12Click);
    Bind(SpeedButton15, &TCreportForm::SpeedButton15Click);
    Bind(SpeedButton10, &TCreportForm::SpeedButton10Click);
    Bind(SpeedButton16, &TCreportForm::SpeedButton16Click);
    Bind(SpeedButton7, &TCreportForm::FileExitClick);
}

void TCreportForm::BuildFormatRow(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(2);
    fontbox = new QComboBox(row);
    fontbox->setObjectName(QStringLiteral("fontbox"));
    fontbox->setMaxVisibleItems(15);
    fontbox->setMinimumWidth(150);
    layout->addWidget(fontbox);
    fontsize = new QComboBox(row);
    fontsize->setObjectName(QStringLiteral("fontsize"));
    // Sizes that are not in the list can be typed. NoInsert keeps what was typed from being added
    // to the list, so the indexes stay fixed and FormCreate can choose 9 by its index.
    fontsize->setEditable(true);
    fontsize->setInsertPolicy(QComboBox::NoInsert);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        fontsize->addItem(QString::number(size));
    fontsize->setMinimumWidth(50);
    layout->addWidget(fontsize);
    bold = Toggle(row, "bold", QStringLiteral("B"), QStringLiteral("粗体"));
    italic = Toggle(row, "italic", QStringLiteral("I"), QStringLiteral("斜体"));
    underline = Toggle(row, "underline", QStringLiteral("U"), QStringLiteral("下划线"));
    layout->addSpacing(6);
    left1 = Toggle(row, "left1", QStringLiteral("左"), QStringLiteral("左对齐"));
    center1 = Toggle(row, "center1", QStringLiteral("中"), QStringLiteral("居中"));
    right1 = Toggle(row, "right1", QStringLiteral("右"), QStringLiteral("右对齐"));
    layout->addSpacing(6);
    top1 = Toggle(row, "top1", QStringLiteral("上"), QStringLiteral("顶端对齐"));
    medium1 = Toggle(row, "medium1", QStringLiteral("中"), QStringLiteral("垂直居中"));
    bottom1 = Toggle(row, "bottom1", QStringLiteral("下"), QStringLiteral("底端对齐"));
    // Each group keeps one button down once one was pressed; none is down at first.
    horzGroup_ = new QButtonGroup(this);
    // A second group, so that the vertical choice is independent of the horizontal one. With all
    // six buttons in one group, pressing top would release left.
    vertGroup_ = new QButtonGroup(this);
    for (QToolButton* b : {left1, center1, right1})
        horzGroup_->addButton(b);
    for (QToolButton* b : {top1, medium1, bottom1})
        vertGroup_->addButton(b);
    layout->addSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("数值格式:"), row));
    CellDispFormt = new QComboBox(row);
    CellDispFormt->setObjectName(QStringLiteral("CellDispFormt"));
    CellDispFormt->setEditable(true);
    CellDispFormt->setInsertPolicy(QComboBox::NoInsert);
    CellDispFormt->addItems({QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"), QStringLiteral("0,.00"),
                             QStringLiteral("0,.000"), QStringLiteral("0,.0000"), QStringLiteral("大写金额")});
    // No format shows at first: the box is not filled from the cell, so an entry here would look
    // like the cell's own format.
    CellDispFormt->setCurrentIndex(-1);
    CellDispFormt->setMinimumWidth(90);
    layout->addWidget(CellDispFormt);
    layout->addWidget(new QLabel(QStringLiteral("变量与函数"), row));
    Lsum = new QComboBox(row);
    Lsum->setObjectName(QStringLiteral("Lsum"));
    // These texts are not mere captions: LsumClick puts them between < and > and writes them into
    // the cell as they stand. Changing one changes what new templates contain. 单位名称 is also the
    // name under which LoadEngine sets the company name as a variable.
    Lsum->addItems({QStringLiteral("单位名称"), QStringLiteral("序号"), QStringLiteral("SumPage()"), QStringLiteral("Sum()"),
                    QStringLiteral("PageNum"), QStringLiteral("PageNum/"), QStringLiteral("PageNum-"), QStringLiteral("Date"),
                    QStringLiteral("Time"), QStringLiteral("DateTime")});
    // With -1 nothing is chosen, and LsumClick returns for an index below 0.
    Lsum->setCurrentIndex(-1);
    Lsum->setMinimumWidth(90);
    layout->addWidget(Lsum);
    layout->addStretch(1);

    // Turns a handler into a slot. The returned lambda holds the handler by value, because this
    // helper and its argument are gone by the time a signal comes. Index and text arguments of the
    // signals are dropped, so the handlers read the controls themselves.
    auto guarded = [this](void (TCreportForm::*handler)()) {
        return [this, handler] { Guarded(this, [&] { (this->*handler)(); }); };
    };
    // The user's choices only: filling the lists at creation applies nothing.
    connect(fontbox, &QComboBox::activated, this, guarded(&TCreportForm::fontChange));
    connect(fontsize, &QComboBox::activated, this, guarded(&TCreportForm::fontChange));
    // Applies the size at each key and not only at a choice from the list: typing 12 sets 1 and
    // then 12, and an emptied box sets 9. textEdited stays silent when the program sets the text,
    // so FormCreate triggers nothing here.
    connect(fontsize->lineEdit(), &QLineEdit::textEdited, this, guarded(&TCreportForm::fontChange));
    for (QToolButton* b : {bold, italic, underline})
        connect(b, &QToolButton::clicked, this, guarded(&TCreportForm::fontChange));
    for (QToolButton* b : {left1, center1, right1, top1, medium1, bottom1})
        connect(b, &QToolButton::clicked, this, guarded(&TCreportForm::alignClick));
    connect(CellDispFormt, &QComboBox::activated, this, guarded(&TCreportForm::CellDispFormtChange));
    connect(Lsum, &QComboBox::activated, this, guarded(&TCreportForm::LsumClick));
}

void TCreportForm::BuildFieldPanel(QWidget* panel)
{
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Builds one caption, list and button. The list and the button come in as references to
    // pointers, so the lambda sets the members themselves; they must be set before the Bind calls
    // below use the buttons.
    auto column = [&](const QString& caption, QListWidget*& list, const char* name, QToolButton*& button,
                      const char* buttonName, const QString& hint) {
        auto* box = new QVBoxLayout;
        box->setSpacing(0);
        box->addWidget(new QLabel(caption, panel));
        auto* line = new QHBoxLayout;
        list = new QListWidget(panel);
        // The height below is three rows of the font's height plus 2, and the frame at both edges,
        // but at least 46. With a font height of 14 and a frame of 1 that is 3 * 16 + 2 = 50; with
        // a height of 12 it is 44, and 46 holds.
        list->setObjectName(QString::fromLatin1(name));
        // 130 x 46 held three fields in the designed face; the list keeps three in this one.
        list->setFixedSize(130, std::max(46, 3 * (list->fontMetrics().height() + 2) + 2 * list->frameWidth()));
        line->addWidget(list);
        button = new QToolButton(panel);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setText(QStringLiteral("加入"));
        button->setToolTip(hint);
        button->setAutoRaise(true);
        line->addWidget(button);
        box->addLayout(line);
        layout->addLayout(box);
    };
    column(QStringLiteral("主表数据 字段"), MasterListBox, "MasterListBox", SpeedButton18, "SpeedButton18",
           QStringLiteral("将数据字段增加到报表中"));
    column(QStringLiteral("从表数据 字段"), DetailListBox, "DetailListBox", SpeedButton9, "SpeedButton9",
           QStringLiteral("将从表数据字段增加到报表中"));
    Bind(SpeedButton18, &TCreportForm::SpeedButton18Click);
    Bind(SpeedButton9, &TCreportForm::SpeedButton9Click);
}

// ---- showing and the zoom ----

void TCreportForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored. Returning here keeps the lists and the choices in them; only a show made by the
    // program reads the settings below again.
    if (event->spontaneous())
        return;
    // From here on the window takes over what its user has set on it: DatabaseName, Session,
    // PrintFields and the two data set names. They have to be set before the window is shown, as a
    // later change is not seen until the next show.
    Query.SetDatabaseName(DatabaseName);
    StampCatalogueQuery(Query, Session);
    // The zoom goes first, because Centre places the page by the size the control has afterwards.
    ReportControl1->SetZoom(zoom_);
    Centre();
    ReportRunTime1.FieldMap = PrintFields;
    // The window can be shown more than once; without clearing, each show would add the fields
    // again.
    MasterListBox->clear();
    DetailListBox->clear();
    for (const TPrintFields& f : PrintFields) {
        // A field without a caption appears in neither list, but it stays in the engine's
        // FieldMap, which was given the whole of PrintFields above.
        if (f.Caption.isEmpty())
            continue;
        // The two flags are tested separately, so a field that has both is offered in both lists.
        if (f.Master)
            MasterListBox->addItem(f.Caption);
        if (f.Detail)
            DetailListBox->addItem(f.Caption);
    }
    // Rebuilt from nothing for the same reason as the lists. The master comes before the detail
    // and an empty name is left out: names A and B give the two lines SetDataSet(A); and
    // SetDataSet(B);.
    ReportRunTime1.SetData.clear();
    for (const QString& spec : {MasterDataSet, DetailDataSet})
        if (!spec.isEmpty())
            ReportRunTime1.SetData << QStringLiteral("SetDataSet(") + spec + QStringLiteral(");");
}

void TCreportForm::resizeEvent(QResizeEvent* event)
{
    TZQWindow::resizeEvent(event);
    // A resize that keeps the zoom keeps the cell being typed in, too.
    Guarded(this, [this] {
        // A zoom set by hand lasts until the window changes size: any size at which the fitting
        // zoom differs from it brings the fitting zoom back.
        if (FittingZoom() != zoom_)
            FitZoom();
        else
            Centre();
    });
}

// Only watches. Whatever it sees, the event goes on to the base class, so typing, dragging and
// scrolling work as without the filter.
bool TCreportForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize)
        Centre();
    if (watched == ReportControl1) {
        // Taken before the control handles the press, since a filter runs ahead of the widget. The
        // control's OnMouseUp compares it with the grid at the end of the drag.
        if (event->type() == QEvent::MouseButtonPress)
            pressShape_ = GridShape();
        if (event->type() == QEvent::ChildPolished)
            if (auto* editor = qobject_cast<QTextEdit*>(static_cast<QChildEvent*>(event)->child())) {
                // Polished once it holds the cell's text: a text that differs from that is
                // the user's typing.
                editor->setProperty("StartText", editor->toPlainText());
                // Text set again to the same content does not count as a change. The editor is the
                // sender, so the connection ends when the editor is destroyed and the captured
                // pointer is not used after that.
                connect(editor, &QTextEdit::textChanged, this, [this, editor] {
                    if (editor->toPlainText() != editor->property("StartText").toString())
                        MarkUnsaved();
                });
            }
    }
    return TZQWindow::eventFilter(watched, event);
}

// Puts the measures a drag can change into one flat list: for each line its height, then the
// widths of its cells. A line of 30 with cells of 50 and 60, and a line of 40 with one cell of 70,
// give 30, 50, 60, 40, 70. It is a copy, so one taken at the press stays as it was while the grid
// changes.
std::vector<int> TCreportForm::GridShape() const
{
    std::vector<int> shape;
    for (const auto& line : ReportControl1->LineList) {
        shape.push_back(line->DraggedHeight);
        for (const auto& cell : line->Cells)
            shape.push_back(cell->CellWidth);
    }
    return shape;
}

// All zoom changes of the commands and of resizing go through here. The control is hidden
// meanwhile, so it is not seen at its new size in its old place.
void TCreportForm::ApplyZoom(int percent)
{
    ReportControl1->hide();
    ReportControl1->SetZoom(percent);
    // Read back from the control and not taken from percent, so zoom_ agrees with what the control
    // really uses; the steps of 10 and the comparison in resizeEvent rely on that.
    zoom_ = ReportControl1->Zoom;
    Centre();
    ReportControl1->show();
}

// Works out the largest whole percentage at which the page fits both ways, with 100 as the upper
// limit. In a window of 1000 by 700 the room is 829 by 540; a page of 794 by 1123 fits across
// (100) but needs 540 / 1123 down, which is cut to 48, and the smaller one wins. Cutting instead
// of rounding keeps the page within the room. A page size of 0 gives 100 and is never divided by.
int TCreportForm::FittingZoom() const
{
    const int h = ReportControl1->PageHeight;
    const int w = ReportControl1->PageWidth;
    const int roomDown = height() - 160;
    const int roomAcross = width() - 171;
    const int down = h <= roomDown || h <= 0 ? 100 : int(double(roomDown) / h * 100);
    const int across = w <= roomAcross || w <= 0 ? 100 : int(double(roomAcross) / w * 100);
    return qMin(down, across);
}

void TCreportForm::FitZoom()
{
    ApplyZoom(FittingZoom());
}

void TCreportForm::ResetZoom()
{
    ApplyZoom(100);
}

// Places the page in the middle where there is room and 5 from the edge where there is none. With
// the window and the scroll box 1000 wide, a page of 600 starts at (1000 - 600 - 20) / 2 = 190. In
// a height of 700 a page of 400 leaves d = 75 and starts at 80, while one of 600 gives d = -25 and
// starts at 5.
void TCreportForm::Centre()
{
    const int gw = ReportControl1->width();
    const int gh = ReportControl1->height();
    const int left = width() > gw + 20 ? (ScrollBox1->width() - gw - 20) / 2 : 5;
    const int d = (height() - 150 - gh) / 2;
    const int top = d > 0 ? d + 5 : 5;
    ReportControl1->move(left, top);
    const QSize room = ScrollBox1->viewport()->size();
    // The sheet covers at least the viewport and otherwise reaches 5 past the page, so the far
    // edges of a large page can be scrolled into view: a page 1200 wide at left 5 needs a sheet of
    // 1210.
    sheet_->resize(qMax(room.width(), left + gw + 5), qMax(room.height(), top + gh + 5));
}

void TCreportForm::SpeedButton8Click()
{
    // The editor open on a cell is ended before the page is rescaled, here and in the two step
    // commands below.
    ReportControl1->FreeEdit();
    FitZoom();
}

void TCreportForm::SpeedButton12Click()
{
    ReportControl1->FreeEdit();
    // Steps from the zoom in use, not from fixed stages: after a fit at 48 this asks for 58.
    // ApplyZoom then stores what the control made of it.
    ApplyZoom(zoom_ + 10);
}

void TCreportForm::SpeedButton15Click()
{
    ReportControl1->FreeEdit();
    ApplyZoom(zoom_ - 10);
}

// ---- the grid commands ----

TReportCell* TCreportForm::SelectedCell() const
{
    // Null while no cell has the focus. The handlers that use the cell or change its format test
    // for this first.
    return ReportControl1->FocusCell;
}

void TCreportForm::NewTableClick()
{
    TfrmNewTable dialog(this);
    if (ExecModal(dialog) == QDialog::Accepted)
        ReportControl1->NewTable(dialog.Columns(), dialog.Rows());
    // A new table is a document of its own, to be saved as a file unless saved otherwise.
    fromFile_ = true;
    catalogued_ = false;
}

void TCreportForm::InsertLineClick()
{
    ReportControl1->InsertLine();
    MarkUnsaved();
}

void TCreportForm::AddLineClick()
{
    // Leaves before MarkUnsaved, so the command without a cell does not turn a saved document into
    // a changed one.
    if (!SelectedCell())
        return;
    ReportControl1->AddLine();
    MarkUnsaved();
}

void TCreportForm::DeleteLineClick()
{
    ReportControl1->DeleteLine();
    MarkUnsaved();
}

void TCreportForm::InsertCellClick()
{
    ReportControl1->InsertCell();
    MarkUnsaved();
}

void TCreportForm::AddCellClick()
{
    ReportControl1->AddCell();
    MarkUnsaved();
}

void TCreportForm::DeleteCellClick()
{
    ReportControl1->DeleteCell();
    MarkUnsaved();
}

void TCreportForm::CombineCellsClick()
{
    ReportControl1->CombineCell();
    MarkUnsaved();
}

void TCreportForm::SplitCellClick()
{
    ReportControl1->SplitCell();
    MarkUnsaved();
    // Gives the cell that has the focus after the split the font that the format row shows.
    // Without a focused cell it does nothing.
    fontChange();
}

void TCreportForm::VSplitCellClick()
{
    if (!SelectedCell())
        return;
    TVSplitForm dialog(this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    ReportControl1->SplitCellVertically(dialog.VSplitCount->value());
    MarkUnsaved();
}

void TCreportForm::CellBorderLineClick()
{
    TReportCell* cell = SelectedCell();
    if (!cell) {
        WarningBox(this, QStringLiteral("警告"), QStringLiteral("请选择单元格!!!"));
        return;
    }
    TBorderForm dialog(this);
    // SetCellLines below writes all four sides at once, so the dialog has to start from the cell's
    // present borders for the sides the user leaves alone to be written back as they were.
    dialog.PresetFrom(*cell);
    const bool confirmed = ExecModal(dialog) == QDialog::Accepted;
    MarkUnsaved();
    if (!confirmed)
        return;
    // Four switches in the order left, top, right, bottom, then the four numbers. The compiler
    // cannot notice two of them swapped, as their types are the same.
    ReportControl1->SetCellLines(dialog.LeftLine->isChecked(), dialog.TopLine->isChecked(),
                                 dialog.RightLine->isChecked(), dialog.BottomLine->isChecked(),
                                 dialog.SpinEdit1->value(), dialog.SpinEdit2->value(), dialog.SpinEdit3->value(),
                                 dialog.SpinEdit4->value());
}

void TCreportForm::CellDiagonalLineClick()
{
    if (!SelectedCell())
        return;
    TDiagonalForm dialog(this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    ReportControl1->SetCellDiagonal(dialog.Mask());
    MarkUnsaved();
}

void TCreportForm::CellFontClick()
{
    if (!SelectedCell()) {
        WarningBox(this, HintCaption, QStringLiteral("请选择单元格!!!"));
        return;
    }
    const TLogFont& current = ReportControl1->CurrentFont;
    TCellFontDialog FontDialog1(this);
    // Turns the height in pixels into whole points. The height can be negative, as LOGFONT uses
    // the sign to say how it is measured, hence abs. Multiplying by 720 first gives tenths of a
    // point, and the division by 10 comes last, so little is lost on the way: at 96 pixels per
    // inch, -16 gives 16 * 720 / 96 = 120 tenths, or 12 points.
    FontDialog1.SetStart(current.FaceName(), std::abs(current.lfHeight) * 720 / kPagePixelsPerInch / 10);
    if (ExecModal(FontDialog1) != QDialog::Accepted)
        return;
    // Font and colour are two settings of the cell, so both have to be passed on from the one
    // dialog.
    ReportControl1->SetCellFont(LogFontFromFont(FontDialog1.SelectedFont()));
    ReportControl1->SetCellTextColor(FontDialog1.Color());
    MarkUnsaved();
}

void TCreportForm::CellColorClick()
{
    if (!SelectedCell()) {
        WarningBox(this, HintCaption, QStringLiteral("请选择单元格!!!"));
        return;
    }
    TColorForm dialog(this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    ReportControl1->SetCellColor(dialog.TextColor(), dialog.BackColor());
    MarkUnsaved();
}

void TCreportForm::MarginSettingClick()
{
    if (TMarginkForm::Execute(ReportControl1, this) == 1)
        MarkUnsaved();
}

// ---- the format row ----

void TCreportForm::fontChange()
{
    // Applies the whole row and not just the control that was touched: pressing B also gives the
    // cell the face, size, italic and underline the row shows at that moment. InsertCode and
    // SplitCellClick call it too, to bring a cell in line with the row.
    if (!SelectedCell())
        return;
    QFont f(fontbox->currentText());
    bool number = false;
    const int size = fontsize->currentText().trimmed().toInt(&number);
    // Text that is no whole number, or a number below 1, becomes 9: " 12 " gives 12, while an
    // empty box, "0" and "10.5" all give 9. A point size of 0 or less would be refused by QFont.
    f.setPointSize(number && size >= 1 ? size : 9);
    f.setBold(bold->isChecked());
    f.setItalic(italic->isChecked());
    f.setUnderline(underline->isChecked());
    ReportControl1->SetCellFont(LogFontFromFont(f));
    MarkUnsaved();
}

void TCreportForm::alignClick()
{
    if (!SelectedCell())
        return;
    // Gives the place of the button that is down, counted from 0, or 3 if none is. The order in
    // the braces is therefore the meaning of the numbers. With the middle of the first three
    // pressed and none of the others, the call below is SetCellAlign(1, 3).
    auto downOf = [](std::initializer_list<QToolButton*> buttons) {
        int i = 0;
        for (QToolButton* b : buttons) {
            if (b->isChecked())
                return i;
            ++i;
        }
        return 3;
    };
    ReportControl1->SetCellAlign(downOf({left1, center1, right1}), downOf({top1, medium1, bottom1}));
    MarkUnsaved();
}

void TCreportForm::CellDispFormtChange()
{
    if (!SelectedCell())
        return;
    // The control takes the format as CP936 bytes, which matters for the last entry of the list,
    // as it is Chinese text and not a pattern of digits.
    ReportControl1->SetCellDispFormat(zq::ToCp936(CellDispFormt->currentText()));
    MarkUnsaved();
}

// ---- codes and fields ----

void TCreportForm::InsertCode(const QString& code)
{
    // The editor open on the cell holds its old text, which the next click would write
    // back over the code; the typing so far is already in the cell.
    ReportControl1->FreeEdit();
    // Used below without a test for null: LsumClick and FieldIntoCells come here only with a
    // focused cell that is also selected, and a new caller has to check the same.
    TReportCell* cell = SelectedCell();
    const QByteArray bytes = zq::ToCp936(code);
    cell->SetCellText(bytes);
    // The focused cell was written above; this gives the other cells of the selection the same
    // code, so one choice can fill several cells.
    ReportControl1->SetSelectedCellsText(bytes);
    // A new text can need a different height, so the lines are laid out before the repaint is
    // asked for.
    ReportControl1->RelayoutLines();
    ReportControl1->update();
    MarkUnsaved();
    fontChange();
}

void TCreportForm::LsumClick()
{
    TReportCell* cell = SelectedCell();
    // The focused cell must also belong to the selection, because InsertCode writes to both.
    // Choosing PageNum then writes <PageNum>.
    if (!cell || !ReportControl1->IsCellSelected(cell) || Lsum->currentIndex() < 0)
        return;
    InsertCode(QLatin1Char('<') + Lsum->currentText() + QLatin1Char('>'));
}

// Shared by both field lists; only the brackets differ, and they are what tells a master field
// from a detail field in the template. A field captioned X becomes {X} from the master list and
// [X] from the detail list.
void TCreportForm::FieldIntoCells(QListWidget* list, const char* open, const char* close)
{
    TReportCell* cell = SelectedCell();
    if (!cell) {
        WarningBox(this, HintCaption, QStringLiteral("请先选择单元格!!!"));
        return;
    }
    if (!ReportControl1->IsCellSelected(cell)) {
        ShowHintBox(QStringLiteral("请先选择单元格"));
        return;
    }
    const QListWidgetItem* item = list->currentItem();
    // A list can have a current item that is not selected, so both are tested; otherwise a field
    // that is not highlighted could end up in the cell.
    if (!item || !item->isSelected()) {
        ShowHintBox(QStringLiteral("没有选择数据字段"));
        return;
    }
    InsertCode(QString::fromLatin1(open) + item->text() + QString::fromLatin1(close));
}

void TCreportForm::SpeedButton18Click()
{
    FieldIntoCells(MasterListBox, "{", "}");
}

void TCreportForm::SpeedButton9Click()
{
    FieldIntoCells(DetailListBox, "[", "]");
}

// ---- pictures ----

void TCreportForm::SpeedButton10Click()
{
    TReportCell* cell = SelectedCell();
    if (!cell) {
        WarningBox(this, HintCaption, QStringLiteral("请先选择单元格!!!"));
        return;
    }
    QFileDialog OpenPictureDialog1(this);
    OpenPictureDialog1.setObjectName(QStringLiteral("OpenPictureDialog1"));
    // Qt's own dialog is used because the change to the filter flags further down is made on it; a
    // native dialog need not follow those flags.
    OpenPictureDialog1.setOption(QFileDialog::DontUseNativeDialog);
    OpenPictureDialog1.setAcceptMode(QFileDialog::AcceptOpen);
    OpenPictureDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenPictureDialog1.setNameFilters({QStringLiteral("Bitmaps (*.bmp *.jpg *.ico)"), QStringLiteral("*.bmp (*.bmp)"),
                                       QStringLiteral("*.jpg (*.jpg)"), QStringLiteral("*.jpeg (*.jpeg)"),
                                       QStringLiteral("*.ico (*.ico)")});
    // Pictures named PHOTO.JPG are pictures too.
    OpenPictureDialog1.setFilter(OpenPictureDialog1.filter() & ~QDir::CaseSensitive);
    if (ExecModal(OpenPictureDialog1) != QDialog::Accepted)
        return;
    // value(0) gives an empty string for an empty list, where an index would be out of range.
    const QString path = OpenPictureDialog1.selectedFiles().value(0);
    if (path.isEmpty())
        return;
    // The picture is loaded by the engine, which gets the control and the cell to put it in. If
    // that fails, the user is told and the document does not count as changed.
    if (!ReportRunTime1.LoadCellPicture(ReportControl1, cell, path)) {
        ShowHintBox(QStringLiteral("图片文件打开错误"));
        return;
    }
    MarkUnsaved();
}

void TCreportForm::SpeedButton16Click()
{
    TReportCell* cell = SelectedCell();
    if (!cell) {
        WarningBox(this, HintCaption, QStringLiteral("请先选择单元格!!!"));
        return;
    }
    // The engine gets only the cell here and not the control, so the repaint is asked for
    // separately below.
    ReportRunTime1.ClearCellPicture(cell);
    MarkUnsaved();
    ReportControl1->update();
}

// ---- preview and print ----

void TCreportForm::LoadEngine()
{
    // Hands the design to the engine through a buffer in memory, written and read in the same
    // format. Preview and print thus show the design as it stands, unsaved changes included, and
    // the engine works on its own copy. Both callers end the cell editor first and load anew each
    // time, so no older state is printed.
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ReportControl1->SaveToStream(stream, 0);
    // Writing leaves the position at the end, and reading from there would find nothing.
    stream.seek(0);
    ReportRunTime1.LoadFromStream(stream, 0);
    ReportRunTime1.SetVarValue(QStringLiteral("单位名称"), CompanyName);
    ReportRunTime1.ReportTitle = PrintName;
}

void TCreportForm::SpeedButton4Click()
{
    // The preview shows the template's own page: it needs no printer.
    ReportControl1->FreeEdit();
    LoadEngine();
    ReportRunTime1.DefaultDataSet = DefaultDataSet;
    // Has to be a named object: it lives to the end of the method and so spans the whole preview,
    // while an unnamed one would be gone before PrintPreview starts.
    const TScopedRecord back(DefaultDataSet);
    ReportRunTime1.PrintPreview(true);
}

void TCreportForm::SpeedButton11Click()
{
    // Tested before anything else, so without a printer the open editor and the engine are left as
    // they are. The preview has no such test.
    if (!TReportControl::PrinterInstalled()) {
        WarningBox(this, HintCaption, QStringLiteral("未安装打印机"));
        return;
    }
    ReportControl1->FreeEdit();
    LoadEngine();
    // The print fills the template as its preview does.
    ReportRunTime1.DefaultDataSet = DefaultDataSet;
    // Spans the whole print, as in the preview above, and so has to stand before PrintReport.
    const TScopedRecord back(DefaultDataSet);
    ReportRunTime1.PrintReport(true);
}
