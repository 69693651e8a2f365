#pragma once

#include "reports/TReportTemplate.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <vector>

class QIODevice;
class QMouseEvent;
class QScrollArea;

// What the preview window that shows a grid's pages offers the grid, so that column
// widths changed on a shown page are kept (the preview of the report engine sets it).
class TReportPreviewHost {
public:
    virtual ~TReportPreviewHost() = default;
    // The number of template lines before the detail line, kept by the engine that owns
    // the preview; 0 when there is none, or when the preview belongs to the application
    // rather than to an engine.
    virtual int DetailLineIndex() const = 0;
    // The stream of the page shown; null when the preview shows no streams.
    virtual QIODevice* ShownPageStream() = 0;
};

// The sheet on which templates are designed and filled pages are previewed: the lines
// and cells of a template drawn as a page at a zoom, with the mouse selection, the
// border drags and the in-place editor of the cell texts. Hit tests, drags and the
// editor work at zoom 100: the first press at any other zoom only returns there.
class TReportControl : public QWidget, public TReportTemplate {
    Q_OBJECT
public:
    explicit TReportControl(QWidget* owner = nullptr);
    ~TReportControl() override;

    bool CreportEdit = false;  // widths changed in the preview are not written back
    bool PreviewPaint = false; // drawn as printed: no grey edges, no selection
    QList<TReportCell*> SelectedCells;
    TReportCell* EditCell = nullptr;
    TLogFont CurrentFont{};
    int StoredPageWidth = 0;
    int StoredPageHeight = 0;
    // The widths of the cells of a preview page, one row per line recorded; as many rows
    // and columns as the page has lines and cells.
    std::vector<std::vector<int>> WidthTable;
    int WidthRowsLast = -1; // the number of rows recorded, less one
    int FirstSumLine = 0;
    bool KeepPreviewWidths = false;
    TReportCell* FocusCell = nullptr;
    TReportPreviewHost* PreviewHost = nullptr;

    // The grid's own mouse events, after its own handling: a press is reported when the
    // selection or drag it began is over, just before the release.
    std::function<void(QMouseEvent*)> OnMouseMove;
    std::function<void(QMouseEvent*)> OnMouseDown;
    std::function<void(QMouseEvent*)> OnMouseUp;

    // Page and layout.
    void UpdatePageSize();
    void SetPageSize(int width, int height);
    // Kept within 10 to 400 percent.
    void SetZoom(int percent);
    TRect GetMargin() const;
    void SetMargin(int left, int top, int right, int bottom);
    void RelayoutLines();
    void ClearAll();

    // Streams and files. LoadFromStream reads into a fresh template and takes it over only
    // when the whole stream was sound: a wrong mark shows "格式不正确" and returns false,
    // any other defect throws zq::reports::ETemplateFormatError; the grid stays as it was
    // in both cases. SaveToFile writes a file beside the target and puts it in its place
    // only when it is whole, so a failed save keeps the old template.
    void SaveToStream(QIODevice& stream, qint64 position = 0);
    bool LoadFromStream(QIODevice& stream, qint64 position = 0);
    void SaveToFile(const QString& fileName);
    bool LoadFromFile(const QString& fileName);

    // Selection and editing.
    bool IsCellSelected(const TReportCell* cell) const;
    bool AddSelectedCell(TReportCell* cell);
    bool RemoveSelectedCell(TReportCell* cell);
    void ClearSelect();
    TReportCell* CellFromPoint(QPoint point) const;
    void StartCellEdit(TReportCell* cell);
    void FreeEdit();
    // The in-place editor while it is shown, else null.
    QTextEdit* CellEditor() const { return editor_; }

    // The editing operations.
    bool CanAddLine() const { return SelectedCells.size() < 2; }
    bool HasSelection() const { return !SelectedCells.isEmpty(); }
    bool CanSplitCell() const;
    void NewTable(int columns, int rows);
    void AddLine();
    void InsertLine();
    void DeleteLine();
    void AddCell();
    void InsertCell();
    void DeleteCell();
    void CombineCell();
    void SplitCell();
    void SplitCellVertically(int n);
    void SetCellLines(bool left, bool top, bool right, bool bottom, int leftWidth, int topWidth, int rightWidth,
                      int bottomWidth);
    void SetCellDiagonal(quint32 mask);
    void SetCellFont(const TLogFont& font);
    void SetCellTextColor(quint32 color);
    void SetCellColor(quint32 textColor, quint32 backColor);
    void SetCellAlign(int horz, int vert);
    void SetCellDispFormat(const QByteArray& format);
    void SetSelectedCellsText(const QByteArray& text);

    // The preview's widths (the engine's preview sets PreviewHost and KeepPreviewWidths).
    void RecordPageWidths(int detailLineIndex);
    void ApplyWidthsToStream(QIODevice& stream);

    static bool PrinterInstalled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The event handlers proper; the overrides run them under the event-loop guard.
    void HandleMouseMove(QMouseEvent* event);
    void HandleMousePress(QMouseEvent* event);
    void HandleMouseRelease(QMouseEvent* event);
    void HandleMouseDoubleClick(QMouseEvent* event);
    void HandleContextMenu(QContextMenuEvent* event);

    enum class MouseState { Idle, ZoomReset, Selecting, LineDrag, ColumnDrag };

    void SizeToPage();
    // Repaints a rectangle in page pixels (grown by `grow` pixels right and bottom).
    void InvalidatePage(const TRect& r, int grow = 0);
    void InvalidateCell(const TReportCell* cell, int grow = 0);
    void PaintPicture(QPainter& painter, const TReportCell& cell) const;
    void EditorTextChanged();
    void PlaceEditor();
    // Ends the editor, with its text taken into the cell when `keep`.
    void CloseEditor(bool keep);
    // Forgets a cell about to be freed: selection, focus, editor.
    void ForgetCell(TReportCell* cell);
    void BeginSelect(QPoint point, Qt::KeyboardModifiers modifiers, TReportCell* start);
    void SelectByRect(QPoint point, Qt::KeyboardModifiers modifiers);
    void BeginDrag(QPoint point, TReportCell* cell);
    void DragTo(QPoint point);
    void EndDrag();
    void FinishPress(QMouseEvent* release);
    void KeepWidthsFromPreview();
    // The cell right of `cell` in its line, or null.
    static TReportCell* RightNeighbour(const TReportCell* cell);
    void FreeLine(int index);

    QPointer<QTextEdit> editor_;
    bool editorUpdating_ = false;
    MouseState mouse_ = MouseState::Idle;
    QPoint anchor_;
    TReportCell* startCell_ = nullptr;
    bool moved_ = false;
    Qt::MouseButtons pressButtons_;
    Qt::KeyboardModifiers pressModifiers_;
    // The column drag: the cell grabbed, the cells whose right edge moves, the bounds.
    TReportCell* dragCell_ = nullptr;
    QList<TReportCell*> dragCells_;
    int dragLow_ = 0;
    int dragHigh_ = 0;
    int dragPos_ = -1; // x or y of the line drawn over the sheet while dragging
};

// The scroll box "ScrollBox1" in which a window shows its grid's page on the window's
// ground colour: the box holds a sheet, the sheet the grid ("ReportControl1"), which the
// window places on it. All three are the window's children.
struct TPageBox {
    QScrollArea* ScrollBox1;
    QWidget* Sheet;
    TReportControl* ReportControl1;
};
TPageBox MakePageBox(QWidget* window, const QPalette& ground);
