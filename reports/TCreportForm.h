#pragma once

#include "core/TZQQuery.h"
#include "framework/windows/TZQWindow.h"
#include "platform/db/UpdateSql.h"
#include "reports/CatalogueQuery.h"
#include "reports/TPrintFields.h"
#include "reports/TReportRunTime.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <vector>

class QAction;
class QButtonGroup;
class QComboBox;
class QIODevice;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QToolButton;
class TReportControl;

// "报表设置", the cell-report designer: one template in a grid of lines and cells, its
// formats, field codes, variables, pictures, margins and paper, previewed and printed
// with the caller's data through the window's own engine, opened from and saved to the
// catalogue (a template folder or data table) or a file of the user's choice. Its
// callers (the catalogue's add and edit, the engine's template editing, the preview's
// edit button) create it, set the fields below, open a document, show it through
// ExecModal and free it. The document is catalogued, from a file, from a stream, or
// none of these (a new window): Save writes it back there.
class TCreportForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TCreportForm(QWidget* owner = nullptr);
    ~TCreportForm() override;

    // --- the caller's
    QString PrintIndex;     // the key of the catalogue rows
    QString PrintType;      // "M" or "MD"
    QString TemplateFolder; // templates are files named by PRINT_ID, when set
    QString TemplateTable;  // else rows of this template data table
    QString DatabaseName = QStringLiteral("ZQRoomDataBase");
    TPrintFieldList PrintFields;
    QString MasterDataSet; // "alias,Form.Component", as the engine's script takes them
    QString DetailDataSet;
    zq::Dataset* DefaultDataSet = nullptr; // the engine's default data set in previews
    QString CompanyName;                   // "单位名称"
    TSessionValues Session; // the date, user, input method and colours
    QString PrintId;   // the catalogued template's PRINT_ID
    QString PrintName; // its name, the title of the previews and prints

    // --- components
    QMenuBar* MainMenu1;
    QMenu* MenuFile;
    QMenu* MenuTable;
    QAction* FileOpen;
    QAction* FileClose;
    QAction* N29; // "保存"
    QAction* FileSave; // "另存为"
    QAction* MarginSetting;
    QAction* FileExit;
    QAction* NewTable;
    QAction* InsertLine;
    QAction* AddLine;
    QAction* DeleteLine;
    QAction* InsertCell;
    QAction* AddCell;
    QAction* DeleteCell;
    QAction* CombineCells;
    QAction* VSplitCell;
    QAction* SplitCell;
    QAction* CellBorderLine;
    QAction* CellDiagonalLine;
    QAction* CellFont;
    QAction* CellColor;

    QWidget* Panel1; // the tool row, the format row and the field panel
    QToolButton* SpeedButton2;  // open
    QToolButton* SpeedButton23; // new table
    QToolButton* SpeedButton5;  // close the document
    QToolButton* SpeedButton3;  // save
    QToolButton* SpeedButton6;  // page set-up
    QToolButton* SpeedButton4;  // preview
    QToolButton* SpeedButton11; // print
    QToolButton* SpeedButton24; // insert line
    QToolButton* SpeedButton25; // add line
    QToolButton* SpeedButton26; // delete line
    QToolButton* SpeedButton28; // add cell
    QToolButton* SpeedButton17; // insert cell
    QToolButton* SpeedButton29; // delete cell
    QToolButton* SpeedButton1;  // merge
    QToolButton* SpeedButton13; // split vertically
    QToolButton* SpeedButton14; // split a merged cell
    QToolButton* SpeedButton30; // borders
    QToolButton* SpeedButton31; // diagonals
    QToolButton* SpeedButton32; // font
    QToolButton* SpeedButton33; // colours
    QToolButton* SpeedButton8;  // fit
    QToolButton* SpeedButton12; // zoom in
    QToolButton* SpeedButton15; // zoom out
    QToolButton* SpeedButton10; // picture
    QToolButton* SpeedButton16; // clear the picture
    QToolButton* SpeedButton7;  // exit

    QComboBox* fontbox;
    QComboBox* fontsize;
    QToolButton* bold;
    QToolButton* italic;
    QToolButton* underline;
    QToolButton* left1;
    QToolButton* center1;
    QToolButton* right1;
    QToolButton* top1;
    QToolButton* medium1;
    QToolButton* bottom1;
    QComboBox* CellDispFormt;
    QComboBox* Lsum;

    QListWidget* MasterListBox;
    QToolButton* SpeedButton18; // master field into the cells
    QListWidget* DetailListBox;
    QToolButton* SpeedButton9; // detail field into the cells

    QScrollArea* ScrollBox1;
    TReportControl* ReportControl1;
    QStatusBar* StatusBar1;

    TZQQuery Query; // the catalogue row of the template saved from this window
    zq::UpdateSql UpdateSQL1;
    TReportRunTime ReportRunTime1;

    // --- documents
    // Loads the file; from then on Save writes it. False when it held no template (after
    // the grid's message; the window keeps what it had). A file that cannot be read throws.
    bool OpenFile(const QString& fileName);
    // Loads the stream (a page of a preview); Save writes into it.
    bool OpenStream(QIODevice& stream);
    // Loads the catalogued template PrintId from the folder or the data table.
    bool OpenCatalogued();
    // Save: true when the template was written or nothing needed writing; false when
    // refused, or when the Save as it ran wrote nothing.
    bool SaveTemplate();
    // Save as, into the catalogue or a file of the user's choice: true when written.
    bool SaveAs();

    bool Saved() const { return saved_; }
    bool FromFile() const { return fromFile_; }
    bool FromStream() const { return fromStream_; }
    bool Catalogued() const { return catalogued_; }
    const QString& FileName() const { return fileName_; }
    // True once Save wrote into the stream opened with OpenStream.
    bool StreamWritten() const { return streamWritten_; }
    int ZoomValue() const { return zoom_; }

    // The zoom that shows the whole page in the window, never above 100.
    void FitZoom();
    void ResetZoom();

    // --- handlers
    void FileOpenClick();
    void FileCloseClick();
    void N29Click();
    void FileSaveClick();
    void MarginSettingClick();
    void FileExitClick();
    void NewTableClick();
    void InsertLineClick();
    void AddLineClick();
    void DeleteLineClick();
    void InsertCellClick();
    void AddCellClick();
    void DeleteCellClick();
    void CombineCellsClick();
    void VSplitCellClick();
    void SplitCellClick();
    void CellBorderLineClick();
    void CellDiagonalLineClick();
    void CellFontClick();
    void CellColorClick();
    void SpeedButton4Click();  // preview
    void SpeedButton11Click(); // print
    void SpeedButton8Click();  // fit
    void SpeedButton12Click(); // zoom in
    void SpeedButton15Click(); // zoom out
    void SpeedButton10Click(); // picture
    void SpeedButton16Click(); // clear the picture
    void SpeedButton18Click(); // master field
    void SpeedButton9Click();  // detail field
    void LsumClick();
    // The font of the format row (face, size, styles) to the selected cells.
    void fontChange();
    void alignClick();
    void CellDispFormtChange();
    // Every way of closing the window passes here: an unsaved document asks first.
    void reject() override;

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolRow(QWidget* row);
    void BuildFormatRow(QWidget* row);
    void BuildFieldPanel(QWidget* panel);
    void Bind(QAction* action, void (TCreportForm::*handler)());
    void Bind(QToolButton* button, void (TCreportForm::*handler)());
    void MarkUnsaved() { saved_ = false; }
    // The cell last clicked, when it is still in the grid (null when none).
    TReportCell* SelectedCell() const;
    bool AskToClose();
    void ApplyZoom(int percent);
    int FittingZoom() const;
    void Centre();
    void InsertCode(const QString& code);
    void FieldIntoCells(QListWidget* list, const char* open, const char* close);
    // Loads the grid into the engine for a preview or a print.
    void LoadEngine();
    bool SaveCatalogued();
    bool SaveAsCatalogued();
    bool SaveAsFile();
    // The template into the catalogue's folder or data table under PrintId.
    void WriteCatalogued();
    void ReopenQuery(const QString& printId);
    // Every line's dragged height and every cell's width, to tell a drag from a click.
    std::vector<int> GridShape() const;

    QWidget* sheet_; // inside the scroll box, holds the grid
    QButtonGroup* horzGroup_;
    QButtonGroup* vertGroup_;
    bool fromFile_ = false;
    bool fromStream_ = false;
    bool catalogued_ = false;
    bool saved_ = true;
    bool streamWritten_ = false;
    QString fileName_;
    QPointer<QIODevice> stream_;
    int zoom_ = 100;
    std::vector<int> pressShape_;
};
