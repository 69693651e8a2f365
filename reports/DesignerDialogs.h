#pragma once

// The small modal windows of the designer that only collect values: rows and columns of
// a new table, borders, diagonals, colours, the count of a vertical split, the cell font,
// a paper of one's own and the title of a template. Each is created, shown through
// ExecModal and freed by its caller, which reads the values after OK. OK is the result
// Accepted (the old result 1), cancelling or closing Rejected.

#include <QDialog>
#include <QFont>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TReportCell;
class TZQEdit;

// What the dialogs share: their buttons run under the event-loop guard, and Enter and
// Escape press the buttons each dialog names for them.
class TDesignerDialog : public QDialog {
    Q_OBJECT
public:
    explicit TDesignerDialog(QWidget* parent = nullptr);

    // Runs the button's handler as a click does, when the button is enabled and shown.
    void Press(QPushButton* button);

    // "确定" and "取消", where a dialog has them (Enter and Escape press them).
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    // The row of "确定" and "取消" at the end of the layout, running `ok` and `cancel`
    // (by default closing with OK and with cancel).
    void AddOkCancel(QBoxLayout* layout, std::function<void()> ok = {}, std::function<void()> cancel = {});
    QPushButton* MakeButton(const char* name, const QString& caption);
    void Bind(QPushButton* button, std::function<void()> handler);
    void keyPressEvent(QKeyEvent* event) override;

    QPushButton* EnterButton = nullptr;
    QPushButton* EscapeButton = nullptr;
};

// "请输入表格的行列的数目": rows in Edit1 ("10"), columns in Edit2 ("6"), digits only.
// OK refuses an input that is empty or 0 with a hint and keeps the window open.
class TfrmNewTable : public TDesignerDialog {
    Q_OBJECT
public:
    explicit TfrmNewTable(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QLineEdit* Edit2;

    int Rows() const;
    int Columns() const;
    void BitBtn1Click();
};

// "边框线": the four borders and their widths (1 or 2), preset by the caller.
class TBorderForm : public TDesignerDialog {
    Q_OBJECT
public:
    explicit TBorderForm(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QCheckBox* LeftLine;
    QCheckBox* TopLine;
    QCheckBox* RightLine;
    QCheckBox* BottomLine;
    QSpinBox* SpinEdit1; // left
    QSpinBox* SpinEdit2; // top
    QSpinBox* SpinEdit3; // right
    QSpinBox* SpinEdit4; // bottom
    QPushButton* SpeedButton1; // "添加全部"
    QPushButton* SpeedButton2; // "取消全部"

    // The boxes and widths of the cell's four borders.
    void PresetFrom(const TReportCell& cell);
};

// "斜线设置": six diagonals, all clear at every show; Mask() is what the boxes ask for.
class TDiagonalForm : public TDesignerDialog {
    Q_OBJECT
public:
    explicit TDiagonalForm(QWidget* parent = nullptr);

    QCheckBox* LeftDiagonal1;
    QCheckBox* LeftDiagonal2;
    QCheckBox* LeftDiagonal3;
    QCheckBox* RightDiagonal1;
    QCheckBox* RightDiagonal2;
    QCheckBox* RightDiagonal3;

    // 1, 2, 4 for the left diagonals, $100, $200, $400 for the right ones.
    quint32 Mask() const;
};

// "颜色设置": a sample whose text and background colours the user picks; both start as
// white background and window text at every show.
class TColorForm : public TDesignerDialog {
    Q_OBJECT
public:
    explicit TColorForm(QWidget* parent = nullptr);

    QLabel* Panel1;
    QPushButton* SpeedButton1; // "前景色"
    QPushButton* SpeedButton2; // "背景色"

    // $00BBGGRR, as the cells keep them.
    quint32 TextColor() const;
    quint32 BackColor() const;
    // The colour dialog (ColorDialog1) for the text or the background; a cancelled
    // choice changes nothing.
    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    void Choose(QPalette::ColorRole role);
};

// "横向拆分单元格": the count of a vertical split, 2 to 50.
class TVSplitForm : public TDesignerDialog {
    Q_OBJECT
public:
    explicit TVSplitForm(QWidget* parent = nullptr);

    QSpinBox* VSplitCount;
};

// The cell font with its colour (the font dialog of the toolkit has no colour): face,
// size in points, bold, italic, underline, strike-out and the colour of the text.
class TCellFontDialog : public TDesignerDialog {
    Q_OBJECT
public:
    explicit TCellFontDialog(QWidget* parent = nullptr);

    QComboBox* FaceBox;
    QComboBox* SizeBox;
    QCheckBox* BoldBox;
    QCheckBox* ItalicBox;
    QCheckBox* UnderlineBox;
    QCheckBox* StrikeOutBox;
    QPushButton* ColorButton;
    QLabel* Sample;

    // Face and size in points; a face the system lacks is offered as well.
    void SetStart(const QString& face, int points);
    QFont SelectedFont() const;
    quint32 Color() const { return color_; } // $00BBGGRR
    void SetColor(quint32 color);
    void ColorButtonClick();

private:
    void ShowSample();
    quint32 color_ = 0;
};

// "自定义纸张大小设置窗口": width and height of a paper of one's own, in millimetres.
class TSetPrintPaperForm : public TDesignerDialog {
    Q_OBJECT
public:
    explicit TSetPrintPaperForm(QWidget* parent = nullptr);

    TZQEdit* ZQEdit1; // width
    TZQEdit* ZQEdit2; // height
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    // The texts read as amounts are (commas and a currency sign dropped; empty is 0).
    double PaperWidth() const;
    double PaperHeight() const;
    void Button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// "报表模板标题录入编辑选择窗口": the title of a template saved into the catalogue.
class TSavePrintTableForm : public TDesignerDialog {
    Q_OBJECT
public:
    explicit TSavePrintTableForm(QWidget* parent = nullptr);

    TZQEdit* ZQEdit1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void Button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
