#include "framework/print/TPrevForm.h"

#include "core/MessageHooks.h"
#include "platform/print/BandedReport.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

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

TPrevForm::TPrevForm(QWidget* owner) : TZQWindow(owner), ZQExcel(this)
{
    setObjectName(QStringLiteral("PrevForm"));
    setWindowTitle(QStringLiteral("打印预览窗口"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    resize(800, 575);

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
    Button_Set->setVisible(false);
    Button_Excel->setVisible(false);
    outer->addWidget(ToolBar1);

    OwnQRPre = new QScrollArea(this);
    OwnQRPre->setObjectName(QStringLiteral("OwnQRPre"));
    OwnQRPre->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    OwnQRPre->setBackgroundRole(QPalette::Dark);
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
}

void TPrevForm::SetReport(zq::BandedReport* report)
{
    report_ = report;
    if (report_ && !report_->Prepared()) report_->Prepare();
    showPage(1, true);
}

int TPrevForm::PageCount() const { return report_ ? report_->PageCount() : 0; }

void TPrevForm::showPage(int page, bool announced)
{
    // The report may have been laid out again since (its owner printed once more).
    page_ = std::clamp(page, 1, std::max(1, PageCount()));
    if (report_ && PageCount() > 0) {
        const double dpi = logicalDpiX() * zoom_ / 100.0;
        const QImage image = report_->PageImage(page_, dpi);
        PageView->setPixmap(QPixmap::fromImage(image));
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
    const double fit = std::min(room.width() / paper.width(), room.height() / paper.height());
    zoom_ = std::clamp(int(fit * 100), 10, 100);
    showPage(page_);
}

void TPrevForm::sbtnFirstClick() { showPage(1); }
void TPrevForm::sbtnPreClick() { showPage(page_ - 1); }
void TPrevForm::sbtnNextClick() { showPage(page_ + 1); }
void TPrevForm::sbtnEndClick() { showPage(PageCount()); }

void TPrevForm::PrintSBClick()
{
    if (!report_) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report_->PageLayout);
    printer.setDocName(report_->Title);
    printer.setFromTo(1, PageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setMinMax(1, PageCount());
    if (ExecModal(dialog) != QDialog::Accepted) return;
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    report_->Print(printer, range ? printer.fromPage() : 1, range ? printer.toPage() : 0);
}

void TPrevForm::Button_ExcelClick()
{
    ZQExcel.ID = ExportID;
    ZQExcel.ExportDataSet(FieldList, HeadList, FootList);
}

void TPrevForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F11: ClickIfUsable(PrintSB); return;
    case Qt::Key_F4: ClickIfUsable(CloseSB); return;
    // Esc closes the preview even when the close button is off.
    case Qt::Key_Escape: close(); return;
    default: TZQWindow::keyPressEvent(event);
    }
}
