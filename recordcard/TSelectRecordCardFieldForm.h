#pragma once

#include "framework/windows/TZQWindow.h"
#include "recordcard/RecordCardDescriptor.h"

#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TZQComboBox;
class TZQEdit;

// The slot dialog "字段选择窗口": defines one slot of a module's card (column, caption, input
// mode, sort flag) and writes that slot's row of the field table. The caller fills the
// public texts and CheckBox1, shows it through ExecModal and frees it. Accepted: the
// slot was written or cleared and the texts hold what was written ("未定义" and empty texts
// after clearing). Rejected ("关闭"): nothing was written. Every refusal is a hint box
// and leaves the dialog open with the table as it was.
class TSelectRecordCardFieldForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSelectRecordCardFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);

    const TRecordCardDescriptor& Descriptor() const { return d_; }

    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label4;
    TZQEdit* ZQEdit1;          // the caption, at most 12 CP936 bytes
    TZQComboBox* ZQComboBox1;  // the column kind: the catalogue labels, or typed text
    TZQComboBox* ZQComboBox2;  // the input mode: "直接输入", "选择输入"
    QCheckBox* CheckBox1;      // "是排序字段"
    QFrame* Panel1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    QString FieldName;
    QString FieldDisplayName;
    QString FieldType;
    QString FieldFindType;
    QString FieldWidth;
    QString FieldDisplayWidth;
    QString FieldOrder; // the slot, "1" to the last slot

    // The catalogue column of a label; empty text for any other text.
    QString ColumnOfKind(const QString& label) const { return d_.ColumnOfKind(label); }
    bool GetFieldTypeInfo(const QString& column, QString& fieldType, QString& width, QString& displayWidth,
                          QString& findType) const
    {
        return d_.GetFieldTypeInfo(column, fieldType, width, displayWidth, findType);
    }

    void Button_okClick();
    void Button_CloseClick();
    void ZQComboBox1Change();

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    virtual void FormShow();

private:
    int slot() const;
    void applyMode(TInputModeRule rule);
    void refuse(const QString& text, QWidget* focus);
    void defineSlot(const QString& caption);
    void clearSlot();

    const TRecordCardDescriptor& d_;
};
