/*
 * Previews a banded report as page images and leads from there to printing, paper set-up, the
 * choice of a layout and the Excel export. SetReport lays the report out if that has not been done
 * and shows page 1; the paging and zoom handlers then change the page or zoom_ and end in
 * showPage, which limits the page and draws it. The window keeps a bare pointer to the report,
 * which therefore has to outlive its use here. Keys are taken by an event filter on the child
 * widgets before these see them, with windowKey deciding for both the filter and the window's own
 * key handler.
 */
#include "framework/print/TPrevForm.h"

#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/Registry.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "platform/print/BandedReport.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QShowEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The bar must have its layout already, because the new button is added through bar->layout().
QToolButton* toolButton(QWidget* bar, const char* name, const QString& caption)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFixedSize(61, 51);
    b->setCursor(Qt::PointingHandCursor);
    bar->layout()->addWidget(b);
    return b;
}

} // namespace

// One printer object serves the window for its whole life, so what is set in the page set-up or
// the print dialog is still there at the next print.
TPrevForm::TPrevForm(QWidget* owner)
    : TZQWindow(owner), ZQExcel(this), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Without a printer the print dialog and the set-up still serve a file.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) printer_->setOutputFormat(QPrinter::PdfFormat);
    setObjectName(QStringLiteral("PrevForm"));
    setWindowTitle(QStringLiteral("打印预览窗口"));
    // The window deletes itself on closing: it has to be created with new, and a pointer to it is
    // not valid after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    // The size the window takes when it leaves the maximised state set next.
    resize(800, 575);
    setWindowState(Qt::WindowMaximized);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto* bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(1);
    sbtn100 = toolButton(ToolBar1, "sbtn100", QStringLiteral("按1:1显示"));
    sbtnAll = toolButton(ToolBar1, "sbtnAll", QStringLiteral("整页显示"));
    sbtnFirst = toolButton(ToolBar1, "sbtnFirst", QStringLiteral("第一页"));
    sbtnPre = toolButton(ToolBar1, "sbtnPre", QStringLiteral("前一页"));
    sbtnNext = toolButton(ToolBar1, "sbtnNext", QStringLiteral("下一页"));
    sbtnEnd = toolButton(ToolBar1, "sbtnEnd", QStringLiteral("末一页"));
    PrintSB = toolButton(ToolBar1, "PrintSB", QStringLiteral("F11 打印"));
    Button_Set = toolButton(ToolBar1, "Button_Set", QStringLiteral("打印设置"));
    Button_Excel = toolButton(ToolBar1, "Button_Excel", QStringLiteral("导到Excel"));
    CloseSB = toolButton(ToolBar1, "CloseSB", QStringLiteral("F4 关闭"));
    bar->addStretch(1);
    // Both start hidden since they depend on data the constructor does not have: the layouts to
    // choose from, and the lists to export.
    Button_Set->setVisible(false);
    Button_Excel->setVisible(false);
    outer->addWidget(ToolBar1);

    OwnQRPre = new QScrollArea(this);
    OwnQRPre->setObjectName(QStringLiteral("OwnQRPre"));
    OwnQRPre->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    OwnQRPre->setBackgroundRole(QPalette::Dark);
    // Has no parent here because setWidget makes the scroll area its owner.
    PageView = new QLabel;
    PageView->setObjectName(QStringLiteral("PageView"));
    OwnQRPre->setWidget(PageView);
    outer->addWidget(OwnQRPre, 1);

    sbarPrint = new QStatusBar(this);
    sbarPrint->setObjectName(QStringLiteral("sbarPrint"));
    sbarPrint->setSizeGripEnabled(false);
    outer->addWidget(sbarPrint);

    BindClick(sbtn100, [this](QObject*) { sbtn100Click(); });
    BindClick(sbtnAll, [this](QObject*) { sbtnAllClick(); });
    BindClick(sbtnFirst, [this](QObject*) { sbtnFirstClick(); });
    BindClick(sbtnPre, [this](QObject*) { sbtnPreClick(); });
    BindClick(sbtnNext, [this](QObject*) { sbtnNextClick(); });
    BindClick(sbtnEnd, [this](QObject*) { sbtnEndClick(); });
    BindClick(PrintSB, [this](QObject*) { PrintSBClick(); });
    BindClick(Button_Excel, [this](QObject*) { Button_ExcelClick(); });
    BindClick(CloseSB, [this](QObject*) { close(); });
    BindClick(Button_Set, [this](QObject*) { Button_SetClick(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Makes a menu entry whose handler runs inside Guarded, whether it is picked with the mouse or
    // triggered by windowKey.
    auto item = [this](const char* name, const QString& caption, const QKeySequence& keys, void (TPrevForm::*handler)()) {
        QAction* a = PopupMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        // The window's key handling presses them; the shortcut is shown in the menu only.
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, [this, handler] { Guarded(this, [&] { (this->*handler)(); }); });
        return a;
    };
    N1 = item("N1", QStringLiteral("打印机设定"), QKeySequence(Qt::CTRL | Qt::Key_P), &TPrevForm::N1Click);
    PopupMenu1->addSeparator();
    N5 = item("N5", QStringLiteral("放大"), QKeySequence(Qt::CTRL | Qt::Key_Up), &TPrevForm::N5Click);
    N6 = item("N6", QStringLiteral("缩小"), QKeySequence(Qt::CTRL | Qt::Key_Down), &TPrevForm::N6Click);
    for (QWidget* w : std::initializer_list<QWidget*>{OwnQRPre, PrintSB}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { PopupMenu1->popup(w->mapToGlobal(at)); });
    }
}

TPrevForm::~TPrevForm() = default;

// A null report is allowed and leaves an empty preview. A report that is already prepared is shown
// as it stands, without a second layout.
void TPrevForm::SetReport(zq::BandedReport* report)
{
    report_ = report;
    if (report_ && !report_->Prepared()) report_->Prepare();
    showPage(1, true);
}

int TPrevForm::PageCount() const { return report_ ? report_->PageCount() : 0; }

// Callers may pass a page out of range: on page 1 the previous button asks for 0 and gets 1, on
// the last of 5 the next button asks for 6 and gets 5. Without pages page_ stays 1, as the inner
// max keeps the upper bound from falling below the lower. The two forms of the status text differ
// by one blank.
void TPrevForm::showPage(int page, bool announced)
{
    // The report may have been laid out again since (its owner printed once more).
    page_ = std::clamp(page, 1, std::max(1, PageCount()));
    if (report_ && PageCount() > 0) {
        // The page is drawn anew at the zoomed resolution instead of scaling a finished image: 96
        // dpi at a zoom of 50 gives 48.
        const double dpi = logicalDpiX() * zoom_ / 100.0;
        const QImage image = report_->PageImage(page_, dpi);
        PageView->setPixmap(QPixmap::fromImage(image));
        // The scroll area does not resize its widget, so the label has to take the image's size
        // itself for the scroll bars to fit.
        PageView->resize(image.size());
    } else {
        PageView->clear();
    }
    const QString count = QString::number(PageCount());
    const QString number = QString::number(page_);
    sbarPrint->showMessage(announced ? QStringLiteral("总共") + count + QStringLiteral("页,第") + number + QStringLiteral("页")
                                     : QStringLiteral("总共") + count + QStringLiteral("页, 第") + number + QStringLiteral("页"));
}

void TPrevForm::sbtn100Click()
{
    zoom_ = 100;
    showPage(page_);
}

void TPrevForm::sbtnAllClick()
{
    if (!report_) return;
    // The whole sheet inside the visible part of the preview, never larger than 1:1.
    const QSizeF paper = report_->PageLayout.fullRectPoints().size() * (logicalDpiX() / 72.0);
    const QSize room = OwnQRPre->viewport()->size() - QSize(4, 4);
    if (paper.isEmpty() || room.isEmpty()) return;
    // The tighter direction decides. For that A4 sheet in a room of 1000 x 600 the ratios are 1.26
    // and 0.534, and cutting off the fraction gives 53 percent, so rounding never makes the page
    // too large.
    const double fit = std::min(room.width() / paper.width(), room.height() / paper.height());
    zoom_ = std::clamp(int(fit * 100), 10, 100);
    showPage(page_);
}

void TPrevForm::setZoom(int percent)
{
    // Kept to what a page image of a screen can be drawn at.
    zoom_ = std::clamp(percent, 1, 400);
    showPage(page_);
}

void TPrevForm::N5Click() { setZoom(zoom_ + 1); }
void TPrevForm::N6Click() { setZoom(zoom_ - 1); }

// The dialog opens with the report's present paper. Cancelling returns before the report is
// touched; accepting can change the number of pages, so the preview goes back to page 1.
void TPrevForm::N1Click()
{
    if (!report_) return;
    printer_->setPageLayout(report_->PageLayout);
    QPageSetupDialog PrinterSetupDialog1(printer_.get(), this);
    PrinterSetupDialog1.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    if (ExecModal(PrinterSetupDialog1) != QDialog::Accepted) return;
    // The pages shown are the pages printed: they are laid out again for the new paper.
    report_->PageLayout = printer_->pageLayout();
    report_->Prepare();
    showPage(1, true);
}

// Layouts holds names separated by semicolons, some carrying the mark, which is cut out of the
// name shown. For "A;设置:B" the list offers A and B; choosing B stores "1" under "Set" +
// LayoutValueName, choosing A stores "0" under LayoutValueName itself.
void TPrevForm::Button_SetClick()
{
    if (!LayoutChoice || Layouts.isEmpty()) return;
    const QString mark = QStringLiteral("设置:");
    QStringList shown;
    // Runs parallel to shown, one flag for each entry kept. Empty parts are skipped in both, so
    // they take up no index.
    std::vector<bool> setUp;
    for (const QString& entry : Layouts.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype at = entry.indexOf(mark);
        shown << (at >= 0 ? QString(entry).remove(at, mark.size()) : entry);
        setUp.push_back(at >= 0);
    }
    if (shown.isEmpty()) return;
    TSelectItemQueryForm list(this);
    list.setWindowTitle(QStringLiteral("打印设置"));
    list.RadioGroup->SetItems(shown);
    if (LayoutIndex >= 0 && LayoutIndex < shown.size()) list.RadioGroup->SetItemIndex(LayoutIndex);
    if (ExecModal(list) != QDialog::Accepted) return;
    // Choice counts from 1, so 0 becomes -1 and is dropped, as is picking the current layout
    // again.
    const int chosen = list.Choice - 1;
    if (chosen < 0 || chosen >= shown.size() || chosen == LayoutIndex) return;
    LayoutIndex = chosen;
    WriteRegStringB(setUp[size_t(chosen)] ? QStringLiteral("Set") + LayoutValueName : LayoutValueName,
                    QString::number(chosen));
    // The open report is not laid out again; the stored index is for the next preview.
    ShowHintBox(QStringLiteral("请关闭打印预览窗口后，再重新打开"));
}

void TPrevForm::sbtnFirstClick() { showPage(1); }
void TPrevForm::sbtnPreClick() { showPage(page_ - 1); }
void TPrevForm::sbtnNextClick() { showPage(page_ + 1); }
void TPrevForm::sbtnEndClick() { showPage(PageCount()); }

void TPrevForm::PrintSBClick()
{
    if (!report_) return;
    QPrinter& printer = *printer_;
    printer.setPageLayout(report_->PageLayout);
    printer.setDocName(report_->Title);
    // The printer remembers the range of the print before, so it is reset to the whole report on
    // each call.
    printer.setFromTo(1, PageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setMinMax(1, PageCount());
    if (ExecModal(dialog) != QDialog::Accepted) return;
    // Without a chosen range the report is given first page 1 and last page 0, whatever page
    // numbers the printer still holds.
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    report_->Print(printer, range ? printer.fromPage() : 1, range ? printer.toPage() : 0);
}

// The id and the lists are read at the click, so they may be filled at any time before it.
void TPrevForm::Button_ExcelClick()
{
    ZQExcel.ID = ExportID;
    ZQExcel.ExportDataSet(FieldList, HeadList, FootList);
}

// Returns true when the key is used up. Ctrl has to be the sole modifier for P, Up and Down, so
// Ctrl+Shift+P goes on to the control.
bool TPrevForm::windowKey(const QKeyEvent* event)
{
    const bool ctrl = event->modifiers() == Qt::ControlModifier;
    switch (event->key()) {
    // The key counts as handled even if the button cannot be clicked, and so does not reach the
    // control with the focus.
    case Qt::Key_F11: ClickIfUsable(PrintSB); return true;
    case Qt::Key_F4: ClickIfUsable(CloseSB); return true;
    // Esc closes the preview even when the close button is off.
    case Qt::Key_Escape: close(); return true;
    case Qt::Key_P:
        if (!ctrl) return false;
        N1->trigger();
        return true;
    case Qt::Key_Up:
        if (!ctrl) return false;
        N5->trigger();
        return true;
    case Qt::Key_Down:
        if (!ctrl) return false;
        N6->trigger();
        return true;
    default: return false;
    }
}

// For keys sent to the window itself; those aimed at a child widget come through eventFilter.
void TPrevForm::keyPressEvent(QKeyEvent* event)
{
    if (!windowKey(event)) TZQWindow::keyPressEvent(event);
}

bool TPrevForm::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees the keys before its controls: the page's scroll area keeps no
    // Ctrl+Up for itself.
    if (event->type() == QEvent::KeyPress && windowKey(static_cast<QKeyEvent*>(event))) return true;
    return TZQWindow::eventFilter(watched, event);
}

void TPrevForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising, when the
    // filters are already in place.
    if (event->spontaneous()) return;
    // The pop-up menu keeps its own keys (Esc closes the menu, not the window).
    for (QWidget* w : findChildren<QWidget*>())
        if (w != PopupMenu1 && !PopupMenu1->isAncestorOf(w)) w->installEventFilter(this);
}

// A window that is not maximised goes to the top left of its screen's available area each time it
// becomes active.
void TPrevForm::changeEvent(QEvent* event)
{
    TZQWindow::changeEvent(event);
    // A maximised window already stands there, and a move would end its being maximised.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMaximized())
        if (const QScreen* s = screen()) move(s->availableGeometry().topLeft());
}
