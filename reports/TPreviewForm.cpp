/*
 * Shows finished report pages one at a time in a modal window and passes printing, page set-up and
 * template reloading on to the engine. The window holds pointers to the page streams, and page_,
 * counted from 1, picks the one that ShowPage loads into the grid; the paging buttons change page_
 * and then call ShowPage. The zoom buttons and the fit run through ApplyZoom, which reads the
 * grid's own value back into zoom_ and ends in Centre, where the sheet is placed and sized. Page
 * streams are handed out only while ShowPages is running.
 */
#include "reports/TPreviewForm.h"

#include "core/Guarded.h"
#include "core/MessageHooks.h"
#include "reports/TCreportForm.h"
#include "reports/TReportRunTime.h"

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The bar must already have its layout, because the button is appended to it; the order of the
// calls is the order on screen.
QToolButton* ToolButton(QWidget* bar, const char* name, const QString& hint, QStyle::StandardPixmap glyph)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setIcon(bar->style()->standardIcon(glyph));
    b->setAutoRaise(true);
    b->setFixedSize(27, 27);
    bar->layout()->addWidget(b);
    return b;
}

void Bevel(QWidget* bar)
{
    auto* line = new QFrame(bar);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(6);
    bar->layout()->addWidget(line);
}

} // namespace

TPreviewForm::TPreviewForm(QWidget* owner, TReportRunTime* engine) : TZQWindow(owner), engine_(engine)
{
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x40, 0x80, 0x80)); // $808040
    setPalette(pal);
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFixedHeight(32);
    // The tool bar and the status bar keep the usual face; the page lies on the dark ground.
    QPalette face = pal;
    face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    top->setAutoFillBackground(true);
    top->setPalette(face);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(1);
    PrintBtn = ToolButton(top, "PrintBtn", QStringLiteral("打印"), QStyle::SP_DialogSaveButton);
    SpeedButton1 = ToolButton(top, "SpeedButton1", QStringLiteral("打印设置"), QStyle::SP_FileDialogDetailedView);
    SpeedButton2 = ToolButton(top, "SpeedButton2", QStringLiteral("中止打印"), QStyle::SP_BrowserStop);
    Bevel(top);
    SpeedButton3 = ToolButton(top, "SpeedButton3", QStringLiteral("最适合的宿放比例"), QStyle::SP_TitleBarNormalButton);
    SpeedButton4 = ToolButton(top, "SpeedButton4", QStringLiteral("放大"), QStyle::SP_ArrowUp);
    SpeedButton5 = ToolButton(top, "SpeedButton5", QStringLiteral("缩小"), QStyle::SP_ArrowDown);
    PrevPageBtn = ToolButton(top, "PrevPageBtn", QStringLiteral("上一页"), QStyle::SP_MediaSeekBackward);
    NextPageBtn = ToolButton(top, "NextPageBtn", QStringLiteral("下一页"), QStyle::SP_MediaSeekForward);
    But1 = ToolButton(top, "But1", QStringLiteral("第一页"), QStyle::SP_MediaSkipBackward);
    But2 = ToolButton(top, "But2", QStringLiteral("最后一页"), QStyle::SP_MediaSkipForward);
    Bevel(top);
    EditEptk = ToolButton(top, "EditEptk", QStringLiteral("修改模板"), QStyle::SP_FileDialogContentsView);
    CloseBtn = new QToolButton(top);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setText(QStringLiteral("关闭"));
    CloseBtn->setToolTip(QStringLiteral("关闭"));
    QFont bold(QStringLiteral("宋体"));
    bold.setBold(true);
    CloseBtn->setFont(bold);
    CloseBtn->setAutoRaise(true);
    CloseBtn->setFixedHeight(27);
    bar->addWidget(CloseBtn);
    bar->addStretch(1);
    outer->addWidget(top);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addSpacing(15);
    const TPageBox box = MakePageBox(this, pal);
    ScrollBox1 = box.ScrollBox1;
    sheet_ = box.Sheet;
    ReportControl1 = box.ReportControl1;
    ReportControl1->CreportEdit = false;
    // The grid reaches back to this window through the host pointer, for the detail line index and
    // the shown page's stream, so the destructor has to clear it.
    ReportControl1->PreviewHost = this;
    middle->addWidget(ScrollBox1, 1);
    middle->addSpacing(14);
    outer->addLayout(middle, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setAutoFillBackground(true);
    StatusBar1->setPalette(face);
    StatusPanel = new QLabel(StatusBar1);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setFixedWidth(150);
    StatusPanel->setAlignment(Qt::AlignCenter);
    StatusBar1->addWidget(StatusPanel);
    outer->addWidget(StatusBar1);

    // Page 1 is current at the start, so the two buttons that go back are off. Aborting is
    // possible only while a print runs.
    SpeedButton2->setEnabled(false);
    PrevPageBtn->setEnabled(false);
    But1->setEnabled(false);
    EditEptk->setVisible(false);

    BindClick(PrintBtn, [this](QObject*) { PrintBtnClick(); });
    BindClick(SpeedButton1, [this](QObject*) { SpeedButton1Click(); });
    BindClick(SpeedButton2, [this](QObject*) { SpeedButton2Click(); });
    BindClick(SpeedButton3, [this](QObject*) { SpeedButton3Click(); });
    BindClick(SpeedButton4, [this](QObject*) { SpeedButton4Click(); });
    BindClick(SpeedButton5, [this](QObject*) { SpeedButton5Click(); });
    BindClick(PrevPageBtn, [this](QObject*) { PrevPageBtnClick(); });
    BindClick(NextPageBtn, [this](QObject*) { NextPageBtnClick(); });
    BindClick(But1, [this](QObject*) { But1Click(); });
    BindClick(But2, [this](QObject*) { But2Click(); });
    BindClick(EditEptk, [this](QObject*) { EditEptkClick(); });
    BindClick(CloseBtn, [this](QObject*) { CloseBtnClick(); });
    ReportControl1->OnMouseUp = [this](QMouseEvent*) {
        // A click on the page brings the grid back to 100 percent.
        zoom_ = ReportControl1->Zoom;
        Centre();
    };
    ScrollBox1->viewport()->installEventFilter(this);

    resize(715, 550);
    ReportControl1->SetZoom(zoom_);
    // Qt holds back the resize event of a hidden window until it is shown, so the first fit is
    // called here directly.
    FitZoom(false);
}

// The grid is a child widget, destroyed by the base class after this body has run. Clearing the
// pointer first keeps it from calling a host that is already half gone.
TPreviewForm::~TPreviewForm()
{
    ReportControl1->PreviewHost = nullptr;
}

// ---- pages ----

void TPreviewForm::ShowPages(const std::vector<QBuffer*>& pages)
{
    showing_ = true;
    if (pages.empty()) {
        showing_ = false;
        return;
    }
    // The flag falls back to false however the modal loop ends, an exception included, so
    // GetPageStream gives null from then on.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{showing_};
    SetPages(pages);
    ShowPage();
    setWindowState(windowState() | Qt::WindowMaximized);
    ExecModal(*this);
}

void TPreviewForm::SetPages(const std::vector<QBuffer*>& pages)
{
    // Only the pointers are copied, so the buffers must live as long as they are shown. page_ is
    // left alone; ShowPage brings it back into range if the new set is shorter.
    pages_ = pages;
}

// Loads page_ into the grid after clamping it: page 5 of a set of 3 becomes page 3. With no pages
// page_ becomes 1, the status panel reads 0 of 0 and the grid is cleared.
void TPreviewForm::ShowPage()
{
    const int zoom = ReportControl1->Zoom;
    if (page_ > PageCount())
        page_ = qMax(1, PageCount());
    PrevPageBtn->setEnabled(page_ > 1);
    But1->setEnabled(page_ > 1);
    NextPageBtn->setEnabled(page_ < PageCount());
    But2->setEnabled(page_ < PageCount());
    StatusPanel->setText(QStringLiteral("第") + QString::number(PageCount() == 0 ? 0 : page_) + QStringLiteral("／")
                         + QString::number(PageCount()) + QStringLiteral("页"));
    // Painting is held back until the page is loaded, zoomed and centred, so the steps in between
    // don't flicker.
    setUpdatesEnabled(false);
    if (QBuffer* stream = PageCount() > 0 ? pages_[size_t(page_ - 1)] : nullptr)
        ReportControl1->LoadFromStream(*stream, 0);
    else
        ReportControl1->ClearAll();
    // The zoom was read before the load and is set again here, so that turning a page keeps it
    // whatever the load does to the grid.
    ReportControl1->SetZoom(zoom);
    zoom_ = ReportControl1->Zoom;
    SetEditEnabled(editEnabled_);
    SetEditButtonVisible(editButtonVisible_);
    Centre();
    setUpdatesEnabled(true);
}

// Pages count from 1 and the vector from 0, so page 1 is element 0. A number out of range gives
// null, as does a call made while no pages are being shown.
QIODevice* TPreviewForm::GetPageStream(int n) const
{
    if (!showing_ || n < 1 || n > PageCount())
        return nullptr;
    return pages_[size_t(n - 1)];
}

int TPreviewForm::DetailLineIndex() const
{
    return engine_ ? DetailLineTag : 0;
}

QIODevice* TPreviewForm::ShownPageStream()
{
    return GetPageStream(page_);
}

// The flag is kept as well as applied, because ShowPage and changeEvent apply it again later.
void TPreviewForm::SetEditEnabled(bool on)
{
    editEnabled_ = on;
    ReportControl1->setEnabled(on);
}

void TPreviewForm::SetEditButtonVisible(bool on)
{
    editButtonVisible_ = on;
    EditEptk->setVisible(on);
}

void TPreviewForm::SetPreviewPaint(bool on)
{
    ReportControl1->PreviewPaint = on;
    ReportControl1->update();
}

// ---- buttons ----

void TPreviewForm::PrintBtnClick()
{
    if (!engine_)
        return;
    SpeedButton2->setEnabled(true);
    // Switches the abort button off again on every way out of PrintReport, an exception included.
    struct Off {
        QToolButton* b;
        ~Off() { b->setEnabled(false); }
    } off{SpeedButton2};
    engine_->PrintReport(false);
}

void TPreviewForm::SpeedButton1Click()
{
    // A confirmed set-up may have changed the pages, so the display goes back to page 1.
    if (engine_ && engine_->PrinterSetup())
        But1Click();
    // The fit comes after the reload because it reads the stored page size; it also runs when the
    // set-up was cancelled.
    FitZoom(true);
}

void TPreviewForm::EditEptkClick()
{
    QIODevice* page = GetPageStream(page_);
    if (!page)
        return;
    // The designer works on the very stream that is being shown, so whatever it writes back
    // appears as soon as the page is loaded again.
    std::unique_ptr<TCreportForm> designer(CreateForm<TCreportForm>(this));
    if (!designer->OpenStream(*page))
        return;
    // No preview opens from inside a preview.
    designer->SpeedButton4->setEnabled(false);
    ExecModal(*designer);
    // A page saved in the designer is what the user wants printed: rebuilding from the
    // template would throw the changes away. Otherwise the template may have changed.
    if (engine_ && !designer->StreamWritten())
        engine_->ReloadAfterEdit();
    // The designer goes before the page is loaded again, so that it no longer holds the stream
    // when ShowPage reads it.
    designer.reset();
    But1Click();
}

void TPreviewForm::SpeedButton2Click()
{
    if (engine_)
        engine_->CancelPrint();
    SpeedButton2->setEnabled(false);
}

void TPreviewForm::SpeedButton3Click()
{
    FitZoom(true);
}

// Zooms in ten points from the value the grid last accepted. An open cell editor is closed first,
// since the cell under it changes size.
void TPreviewForm::SpeedButton4Click()
{
    ReportControl1->FreeEdit();
    ApplyZoom(zoom_ + 10);
}

void TPreviewForm::SpeedButton5Click()
{
    ReportControl1->FreeEdit();
    ApplyZoom(zoom_ - 10);
}

void TPreviewForm::PrevPageBtnClick()
{
    if (page_ > 1)
        --page_;
    ShowPage();
}

void TPreviewForm::NextPageBtnClick()
{
    if (page_ < PageCount())
        ++page_;
    ShowPage();
}

void TPreviewForm::But1Click()
{
    page_ = 1;
    ShowPage();
}

void TPreviewForm::But2Click()
{
    // page_ stays at 1 even for an empty set, which keeps page_ - 1 from going negative.
    page_ = qMax(1, PageCount());
    ShowPage();
}

void TPreviewForm::CloseBtnClick()
{
    close();
}

// ---- zoom and place ----

void TPreviewForm::ApplyZoom(int percent)
{
    ReportControl1->hide();
    ReportControl1->SetZoom(percent);
    // The grid may settle on another value than the one asked for, so its own is kept and the next
    // step starts there.
    zoom_ = ReportControl1->Zoom;
    Centre();
    ReportControl1->show();
}

// Takes the smaller of the two ratios between room and page, and 100 where the page fits or has no
// size. In a window of 715 by 550 the room is 545 by 440; a page of 794 by 1123 gives 68 across
// and 39 down, so the zoom becomes 39.
void TPreviewForm::FitZoom(bool closeEditor)
{
    if (closeEditor)
        ReportControl1->FreeEdit();
    const int h = ReportControl1->StoredPageHeight;
    const int w = ReportControl1->StoredPageWidth;
    const int roomDown = height() - 110;
    const int roomAcross = width() - 170;
    const int down = h <= roomDown || h <= 0 ? 100 : int(double(roomDown) / h * 100);
    const int across = w <= roomAcross || w <= 0 ? 100 : int(double(roomAcross) / w * 100);
    ApplyZoom(qMin(down, across));
}

// Centres the grid while there is room and otherwise falls back to fixed margins of 23 and 10. In
// a window of 715 by 550 a grid of 400 by 300 goes to left 147 and top 80; one of 700 by 600 goes
// to 23 and 10.
void TPreviewForm::Centre()
{
    const int gw = ReportControl1->width();
    const int gh = ReportControl1->height();
    const int client = width();
    const int left = client > gw + 20 ? (client - gw - 20) / 2 : 23;
    const int d = (height() - 110 - gh) / 2;
    const int top = d + 10 > 10 ? d + 10 : 10;
    ReportControl1->move(left, top);
    const QSize room = ScrollBox1->viewport()->size();
    // The sheet is never smaller than the viewport, and it grows with the grid plus its margins so
    // that the scroll bars reach the far edges.
    sheet_->resize(qMax(room.width(), left + gw + 23), qMax(room.height(), top + gh + 10));
}

void TPreviewForm::resizeEvent(QResizeEvent* event)
{
    TZQWindow::resizeEvent(event);
    // Each resize fits the page again, so a zoom picked by hand lasts only until then. An open
    // cell editor is left open.
    Guarded(this, [this] { FitZoom(false); });
}

void TPreviewForm::changeEvent(QEvent* event)
{
    // On activation the grid and the edit button are set back to the kept flags, whatever changed
    // them in the meantime.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        SetEditEnabled(editEnabled_);
        SetEditButtonVisible(editButtonVisible_);
    }
    TZQWindow::changeEvent(event);
}

void TPreviewForm::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the preview, as its close button does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CloseBtn->click();
        return;
    }
    TZQWindow::keyPressEvent(event);
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport can change size without the window doing so, for instance when a scroll bar
    // appears. The event is only observed and still goes on to the base class.
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize)
        Centre();
    return TZQWindow::eventFilter(watched, event);
}
