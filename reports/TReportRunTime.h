#pragma once

#include "core/Decimal.h"
#include "reports/PrinterSetup.h"
#include "reports/TPrintFields.h"
#include "reports/TReportTemplate.h"

#include <QBuffer>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class TPreviewForm;
class TReportControl;

namespace zq {
class Dataset;
class Field;
} // namespace zq

// A data set registered with the engine under an alias (upper case). The engine does not
// own the data set.
struct TDatasetItem {
    zq::Dataset* DataSet = nullptr;
    QString Alias;
};

// A template variable: the name upper case, the value as text.
struct TVarTableItem {
    QString Name;
    QString Value;
};

// Keeps a data set's current row and returns to it when it goes (when the row is still
// there and the data set open).
class TScopedRecord {
public:
    explicit TScopedRecord(zq::Dataset* dataset);
    ~TScopedRecord();
    TScopedRecord(const TScopedRecord&) = delete;
    TScopedRecord& operator=(const TScopedRecord&) = delete;

private:
    zq::Dataset* dataset_;
    quint64 bookmark_ = 0;
};

// The small window shown while the pages of a preview are produced.
class TREPmessform : public QDialog {
    Q_OBJECT
public:
    explicit TREPmessform(QWidget* parent = nullptr);
    QLabel* Label1;
};

// The report engine: it holds a cell-report template, the data sets registered under
// short aliases, the template variables and the filled pages (each a template stream of
// its own), fills the template from the data into pages, and previews or prints them.
// A template is loaded from a file (SetReportFile) or a stream; the data script (SetData)
// registers data sets and variables. Main thread only.
class TReportRunTime : public QObject {
    Q_OBJECT
public:
    // The owner is the window whose components a script target without a form name
    // names; windows the engine opens are its children.
    explicit TReportRunTime(QObject* owner = nullptr);
    ~TReportRunTime() override;

    // --- published
    const QString& ReportFile() const { return reportFile_; }
    // A non-empty name loads the file at once (LoadReportFile); the empty name only clears
    // the name and keeps the loaded template. False when the file held no template.
    bool SetReportFile(const QString& fileName);
    QObject* PrDBGrid = nullptr; // stored only
    bool EnableEdit = false;
    bool EditEpt = false;
    // The data script, one statement per line. Changing it here runs nothing; AssignSetData
    // copies the lines and runs each one.
    QStringList SetData;
    void AssignSetData(const QStringList& lines);
    bool AddSpace = false;

    // --- public state
    TPrintFieldList FieldMap;
    zq::Dataset* DefaultDataSet = nullptr;
    bool FitPage = false;
    QString ReportTitle;
    // Windows the engine opens are owned by the application rather than the engine.
    bool ApplicationOwnsWindows = false;
    // The template lines and the page geometry and paper values as loaded (or as the last
    // stored page read back by LoadPage set them).
    TReportTemplate Template;
    // The size pages are cut to: the page size when loaded, see SetPageSize and FitPage.
    int PaginationWidth = 0;
    int PaginationHeight = 0;
    // The heights of the template lines that hold no detail code.
    int FixedHeight = 0;
    // The sums of the detail line's cells, position n (from 1) at index n - 1; as many as
    // the detail line has cells.
    std::vector<Decimal> PageSums;
    std::vector<Decimal> TotalSums;
    // After a build: the template position of the detail line (-1 without one) and of the
    // first line below it with an overall-sum code (0 without one).
    int DetailLineIndex = -1;
    int FirstSumLine = 0;

    // --- templates
    // False after "打开报表错误" (no template mark; the template stays as it was). A file
    // that cannot be opened throws zq::reports::EFOpenError; a damaged stream
    // zq::reports::ETemplateFormatError.
    bool LoadReportFile();
    // The same from `position` of a stream; the message is "格式不正确...".
    bool LoadFromStream(QIODevice& stream, qint64 position = 0);

    // --- data sets and variables
    void AddDataSet(const QString& alias, zq::Dataset* dataset);
    // The data set of the last item of that alias (exact text), or null.
    zq::Dataset* DataSetOfAlias(const QString& alias) const;
    const QList<TDatasetItem>& DataSets() const { return datasets_; }
    // Forgets every registered data set.
    void ClearDataSets();
    static QString AliasOfCode(const QString& code);
    static QString FieldOfCode(const QString& code);
    zq::Dataset* DataSetOfCode(const QString& code) const;
    // The field a "@" or "#" code names in its alias's data set (else the default data
    // set); null when there is neither; an unknown field name throws zq::DbError.
    zq::Field* FindField(const QString& code) const;
    // One statement of the script; a statement that fails is skipped silently.
    void RunScriptLine(bool disableControls, bool apply, const QString& line);
    // "Form.Component": the data set named Component (any case) of the open window whose
    // objectName is Form (any case); without a point the data set of that name of
    // `owner`'s window. Null when there is none.
    zq::Dataset* FindDataSet(QObject* owner, const QString& target) const;
    void SetVarValue(const QString& name, const QString& value);
    // The value of the variable (any case), or nothing.
    std::optional<QString> VarValue(const QString& name) const;
    const QList<TVarTableItem>& Variables() const { return vars_; }

    // Page size and pagination size: the pagination size is the page size times the zoom.
    void SetPageSize(int width, int height);

    // --- page store
    void ClearPages();
    // Writes the page under construction as page `pageNumber` of `totalPages`.
    void AppendPage(int pageNumber, int totalPages);
    // Reads stored page n (from 1) into the page lines; false after "格式不正确...".
    bool LoadPage(int n);
    int PageCount() const { return int(pages_.size()); }
    // The stream of stored page n (from 1); null outside the store.
    QBuffer* PageStream(int n) const;
    std::vector<QBuffer*> PageStreams() const;
    // The page under construction, or the page LoadPage read.
    TReportTemplate& PageLines() { return page_; }

    // --- cell pictures (the designer's)
    // Loads a picture file into the cell (an icon drawn onto a bitmap of its size); false
    // when the file is no picture.
    bool LoadCellPicture(TReportControl* control, TReportCell* cell, const QString& fileName);
    QImage GetCellPicture(const TReportCell* cell) const;
    void ClearCellPicture(TReportCell* cell);

    // --- filling
    // The load-time translation of designer text: "{caption}", "[caption]" and "<name>".
    QString ResolveCellCodes(const QString& text) const;
    // Fills `filled` (a cell of a page line) from the template cell; `detail` is the
    // detail data set at the record of the line.
    void FillCell(bool empty, TReportCell& filled, const TReportCell& templateCell, zq::Dataset* detail);
    QString EvaluateFunction(const QString& code) const;
    // Builds the report: the number of pages, or -1 when the build stopped after its
    // message ("没有数据记录", or the statistics message). With `produce` every page is
    // stored with `totalPages` as its total.
    int BuildPages(bool produce, int totalPages);
    // The values of "`SUM(" and "`SUMPAGE(" codes; empty for a zero result, a missing ")"
    // and a position outside the detail line. An operand that is no whole number throws.
    QString SumAll(const QString& format, const QString& code);
    QString SumPage(const QString& format, const QString& code);

    // --- preview and printing
    // Opens the designer on ReportFile, modally.
    virtual void EditTemplate();
    // Builds from ReportFile and SetData and shows the pages read-only.
    virtual void Preview();
    // Prints every page (direct) or the range chosen in the print dialog to the printer.
    // Printing directly needs an installed printer ("未安装打印机"); the dialog also offers
    // a file. False when nothing was printed.
    bool PrintReport(bool direct);
    // Prints pages first to last (from 1; 0 as last means the last page) onto any paged
    // device, with the page size of the template's paper. Builds the pages first unless
    // a preview shows them. False after a message; a device that cannot be drawn on is
    // named in it (a printer, or the file a printer writes).
    bool PrintToDevice(QPagedPaintDevice& device, int firstPage = 1, int lastPage = 0);
    // Builds and shows the pages in the preview window; its print button prints them.
    void PrintPreview(bool previewPaint);
    // Draws the page lines scaled to `target` (device pixels), keeping the proportions.
    void PrintPage(QPainter& painter, const QRect& target);
    // The page set-up dialog on the template file, then a rebuild shown in the open
    // preview; false when not confirmed. A template without a file (read from a stream)
    // is set up on a copy: the margins and paper hold for the report shown.
    bool PrinterSetup();
    // The margin dialog on a template file; true when confirmed (the file then holds the
    // margins). A file that cannot be read throws.
    bool PageSetupDialog(const QString& fileName);
    // Reloads the template, rebuilds and hands the pages to the open preview.
    void ReloadAfterEdit();
    bool CancelPrint();
    bool Previewing() const { return previewing_; }
    TPreviewForm* PreviewWindow() const;

    // The printer's page set-up for this report: the template's paper (a size of its own
    // computed from the page for code 256 and for FitPage, which also takes the manual
    // feed).
    zq::reports::TPrinterDevMode PaperDevMode();

private:
    struct CellPlan;
    struct Footer;
    const CellPlan& PlanOf(const TReportCell& cell) const;
    QWidget* WindowOwner() const;
    bool ReadTemplateInto(QIODevice& stream, qint64 position, const QString& wrongMark);
    void LayoutTemplateLines();
    std::unique_ptr<TReportLine> NewPageLine(const TReportLine& templateLine, bool empty, zq::Dataset* detail);
    void ForgetFilledCells(const TReportLine& line);
    // Adds (sign 1) or takes away (sign -1) a record line's values.
    void AddToSums(const std::vector<Decimal>& values, int sign);
    // `invalid`: the code names a position 0 or one beyond the detail line.
    QString SumOf(const QString& format, const QString& code, bool overall, bool* invalid);
    // The value of a page-time code, nothing for any other text.
    std::optional<QString> PageCodeText(const QString& text, const QString& format, int pageNumber, int totalPages);
    void WritePage(QBuffer& into, int pageNumber, int totalPages);
    bool CommonStart(bool checkPrinter);
    int CountAndProduce(bool progress);
    // The pages a print takes: those the preview shows, else a new build. False after
    // the build's message.
    bool PagesToPrint(bool checkPrinter);
    void RunScript(bool disableControls, bool apply);
    // Called while a run's failure is handled: "形成报表时发生错误，…", or, for a printer or
    // file that took no pages, which one it was.
    void ReportRunError();
    // Draws stored pages first to last onto the device, then releases the data sets
    // unless a preview shows the pages; false when the range is empty. Throws when the
    // device cannot be drawn on.
    bool DrawPages(QPagedPaintDevice& device, int first, int last);
    void ShowPagesInPreview();

    QString reportFile_;
    QList<TDatasetItem> datasets_;
    QList<TVarTableItem> vars_;
    std::vector<std::unique_ptr<QBuffer>> pages_;
    TReportTemplate page_;
    // Template owner cell → its filled copy made last, while a page's merged areas fill.
    QHash<const TReportCell*, TReportCell*> cellTable_;
    mutable QHash<const TReportCell*, std::shared_ptr<CellPlan>> plans_;
    int serial_ = 0;
    int pageTail_ = 0; // header and detail lines of the page being stored
    bool previewing_ = false;
    QPointer<TPreviewForm> preview_;
    QPointer<TREPmessform> progress_; // a child of the owner window, which may free it first
    QPrinter* printer_ = nullptr;
};
