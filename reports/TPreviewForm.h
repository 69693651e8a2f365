#pragma once

#include "framework/windows/TZQWindow.h"
#include "reports/TReportControl.h"

#include <vector>

class QBuffer;
class QLabel;
class QScrollArea;
class QStatusBar;
class QToolButton;
class TReportRunTime;

// The preview of a filled cell report: one page at a time in the page grid, paging,
// zoom and fit, printing through the engine that opened it, and closing. The engine
// creates it, sets its options, hands it the page streams (which stay the engine's) and
// frees it when ShowPages returns.
class TPreviewForm : public TZQWindow, public TReportPreviewHost {
    Q_OBJECT
public:
    explicit TPreviewForm(QWidget* owner = nullptr, TReportRunTime* engine = nullptr);
    ~TPreviewForm() override;

    QToolButton* PrintBtn;
    QToolButton* SpeedButton1; // printer and page set-up
    QToolButton* SpeedButton2; // abort printing
    QToolButton* SpeedButton3; // zoom to fit
    QToolButton* SpeedButton4; // zoom in
    QToolButton* SpeedButton5; // zoom out
    QToolButton* PrevPageBtn;
    QToolButton* NextPageBtn;
    QToolButton* But1; // first page
    QToolButton* But2; // last page
    QToolButton* EditEptk;
    QToolButton* CloseBtn;
    QScrollArea* ScrollBox1;
    TReportControl* ReportControl1;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel; // the status bar's one panel

    // The engine whose pages are shown and whose print and set-up the buttons call.
    TReportRunTime* Engine() const { return engine_; }

    // Copies the streams, shows the current page and the window modally; nothing for none.
    void ShowPages(const std::vector<QBuffer*>& pages);
    // Takes a new set of pages (the window may be open); ShowPage shows them.
    void SetPages(const std::vector<QBuffer*>& pages);
    void ShowPage();
    // The stream of page n (from 1) while pages are shown, else null.
    QIODevice* GetPageStream(int n) const;
    void SetEditEnabled(bool on);
    void SetEditButtonVisible(bool on);
    void SetPreviewPaint(bool on);

    int Zoom() const { return zoom_; }
    int CurrentPage() const { return page_; }
    int PageCount() const { return int(pages_.size()); }
    // The index of the template's detail line, kept for the grid (TReportPreviewHost).
    int DetailLineTag = 0;

    void PrintBtnClick();
    // The engine's page set-up; on confirmation the new pages from page 1.
    void SpeedButton1Click();
    // The shown page in the designer, saved back into its stream.
    void EditEptkClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void PrevPageBtnClick();
    void NextPageBtnClick();
    void But1Click();
    void But2Click();
    void CloseBtnClick();

    // TReportPreviewHost
    int DetailLineIndex() const override;
    QIODevice* ShownPageStream() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Zooms to fit the window, never beyond 100 percent.
    void FitZoom(bool closeEditor);
    void ApplyZoom(int percent);
    void Centre();

    TReportRunTime* engine_;
    std::vector<QBuffer*> pages_;
    QWidget* sheet_; // inside the scroll box, holds the grid
    int zoom_ = 75;
    int page_ = 1;
    bool showing_ = false;
    bool editEnabled_ = false;
    bool editButtonVisible_ = false;
};
