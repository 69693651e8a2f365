#pragma once

// The two margin and paper dialogs, "报表属性设置", and the window they are built on: the
// designer's page set-up over its grid, and the report engine's over a template file.

#include "reports/DesignerDialogs.h"

#include <QString>

#include <functional>

class QGroupBox;
class QSpinBox;
class TCreportForm;
class TReportControl;

// The base of the margin dialogs. Its plain constructor refuses to run ("不允许调用该方法"):
// a margin dialog is made through CreateDialog only, which is how the dialogs are known
// to have been set up by their own factory.
class TWardenForm : public TDesignerDialog {
    Q_OBJECT
public:
    // Throws std::runtime_error "不允许调用该方法".
    explicit TWardenForm(QWidget* owner);

    // The key that only CreateDialog hands out.
    class DialogKey {
        friend class TWardenForm;
        DialogKey() = default;
    };
    // Constructs the dialog as usual; the caller frees it.
    template <class T>
    static T* CreateDialog(QWidget* owner)
    {
        return new T(owner, DialogKey());
    }

protected:
    TWardenForm(QWidget* owner, DialogKey);
    // The four margin inputs (millimetres) and the "Setup" button of both dialogs.
    void BuildMargins(const QString& groupCaption, std::function<void()> ok = {}, std::function<void()> cancel = {});

public:
    QGroupBox* GroupBox1 = nullptr;
    QSpinBox* TopMargin = nullptr;
    QSpinBox* BottomMargin = nullptr;
    QSpinBox* LeftMargin = nullptr;
    QSpinBox* RightMargin = nullptr;
    QPushButton* SpeedButton2 = nullptr; // "Setup"
};

// The designer's page set-up: margins, and the paper as one of one's own size or one of
// the printer's.
class TMarginkForm : public TWardenForm {
    Q_OBJECT
public:
    TMarginkForm(QWidget* owner, DialogKey key);

    // Shows the dialog on the grid of the designer. 1 when confirmed (the margins set),
    // 2 otherwise (the paper and page as they were when the template had a paper length).
    static int Execute(TReportControl* grid, TCreportForm* designer);

    // "Setup": a paper of one's own or a paper of the printer's.
    void SpeedButton2Click();
    // The paper of one's own through TSetPrintPaperForm.
    void OwnPaper();
    void PrinterPaper();

private:
    void FitDesigner();
    void Restore();

    TReportControl* grid_ = nullptr;
    TCreportForm* designer_ = nullptr;
    int paperSize_ = 0, orientation_ = 0, paperLength_ = 0, paperWidth_ = 0;
    int pageWidth_ = 0, pageHeight_ = 0;
};

// The report engine's page set-up on a template file: margins and the printer's paper,
// written back into the file on OK.
class TMarginForm : public TWardenForm {
    Q_OBJECT
public:
    TMarginForm(QWidget* owner, DialogKey key);

    // Made and loaded on the file; the caller shows it, reads Changed() and frees it.
    static TMarginForm* CreateForFile(QWidget* owner, const QString& fileName);

    TReportControl* ReportControl1;

    void LoadTemplate();
    bool Changed() const { return changed_; }
    const QString& FileName() const { return fileName_; }

    void SpeedButton2Click();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    QString fileName_;
    bool changed_ = false;
    bool paperChosen_ = false;
};

// The page pixels of a paper of one's own and back: 3.6095238 pixels a millimetre across
// and 3.49158249158 down, rounded half to even.
int PagePixelsAcross(double millimetres);
int PagePixelsDown(double millimetres);
int MillimetresAcross(int pixels);
int MillimetresDown(int pixels);
