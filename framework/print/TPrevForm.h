#pragma once

#include "framework/print/TZQExcel.h"
#include "framework/windows/TZQWindow.h"

#include <QString>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QScrollArea;
class QStatusBar;
class QToolButton;

namespace zq {
class BandedReport;
}

// The print preview of the banded reports: the pages of a prepared report one at a time,
// paging, printing through the print dialog, export of the report's dataset to a
// workbook file, and closing. The caller creates it with its window as owner, sets the
// export values, attaches the report and shows it (not modally); it frees itself when
// closed. The report stays the caller's and must live as long as the window.
class TPrevForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TPrevForm(QWidget* owner = nullptr);
    ~TPrevForm() override;

    QScrollArea* OwnQRPre;
    QLabel* PageView; // the page shown, inside OwnQRPre
    QWidget* ToolBar1;
    QToolButton* sbtn100;
    QToolButton* sbtnAll;
    QToolButton* sbtnFirst;
    QToolButton* sbtnPre;
    QToolButton* sbtnNext;
    QToolButton* sbtnEnd;
    QToolButton* PrintSB;
    QToolButton* Button_Set;   // hidden unless the caller shows it
    QToolButton* Button_Excel; // hidden unless the caller shows it
    QToolButton* CloseSB;
    QStatusBar* sbarPrint;
    QMenu* PopupMenu1; // on the page and on the print button
    QAction* N1;       // "打印机设定", Ctrl+P
    QAction* N5;       // "放大", Ctrl+Up
    QAction* N6;       // "缩小", Ctrl+Down

    TZQExcel ZQExcel;
    // Copied into the export's serial-number switch when exporting.
    bool ExportID = false;
    TExcelFieldArray FieldList;
    TExcelFieldArray HeadList;
    TExcelFieldArray FootList;
    // The layouts a report offers under "打印设置": with LayoutChoice set and Layouts not
    // empty (entries separated by ";"), Button_Set lets the user choose one; the choice's
    // position is kept in the registry under LayoutValueName (an entry marked "设置:" under
    // "Set" + LayoutValueName), where the report reads it the next time it is prepared.
    bool LayoutChoice = false;
    QString LayoutValueName;
    QString Layouts;
    int LayoutIndex = 0; // the layout in use, counted from 0 over the entries shown

    // Shows the report's first page; prepares the report when it is not yet prepared.
    void SetReport(zq::BandedReport* report);
    int PageNumber() const { return page_; }
    int PageCount() const;
    // Percent of the paper's size on the screen.
    int Zoom() const { return zoom_; }

    void sbtn100Click();
    void sbtnAllClick();
    void sbtnFirstClick();
    void sbtnPreClick();
    void sbtnNextClick();
    void sbtnEndClick();
    void PrintSBClick();
    void Button_ExcelClick();
    void Button_SetClick();
    // The printer set-up (PrinterSetupDialog1): the pages are laid out again for the paper
    // chosen, and the print button prints on that printer.
    void N1Click();
    void N5Click();
    void N6Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage(int page, bool announced = false);
    // The window's keys, seen before its controls: true when the key was one of them.
    bool windowKey(const QKeyEvent* event);
    void setZoom(int percent);

    zq::BandedReport* report_ = nullptr;
    int page_ = 1;
    int zoom_ = 100;
    std::unique_ptr<QPrinter> printer_; // set up through N1, used by the print button
};
