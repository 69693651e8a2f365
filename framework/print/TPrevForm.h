#pragma once

#include "framework/print/TZQExcel.h"
#include "framework/windows/TZQWindow.h"

class QLabel;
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
    QToolButton* Button_Set;   // hidden
    QToolButton* Button_Excel; // hidden unless the caller shows it
    QToolButton* CloseSB;
    QStatusBar* sbarPrint;

    TZQExcel ZQExcel;
    // Copied into the export's serial-number switch when exporting.
    bool ExportID = false;
    TExcelFieldArray FieldList;
    TExcelFieldArray HeadList;
    TExcelFieldArray FootList;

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

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPage(int page, bool announced = false);

    zq::BandedReport* report_ = nullptr;
    int page_ = 1;
    int zoom_ = 100;
};
