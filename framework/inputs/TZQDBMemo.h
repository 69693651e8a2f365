#pragma once

#include "framework/inputs/FieldLink.h"
#include "framework/inputs/TZQInput.h"

#include <QPlainTextEdit>

// The data-aware own memo: several lines of one field of a dataset's current row. Any key
// that changes the text puts the dataset in edit mode first; Escape puts the field's value
// back; leaving writes the text. It always opens with the chosen input method; Tab moves on.
class TZQDBMemo : public TZQInput<QPlainTextEdit>, public FieldLinkTarget {
    Q_OBJECT
    // What the window's data source writes (see TZQDataSource).
    Q_PROPERTY(QColor ColorOnFocus READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(QColor ExitColor READ Color WRITE SetColor)
    Q_PROPERTY(bool readOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TZQDBMemo(QWidget* parent = nullptr);

    zq::Dataset* DataSet() const { return link_.DataSet(); }
    void SetDataSet(zq::Dataset* ds) { link_.SetDataSet(ds); }
    const QString& DataField() const { return link_.DataField(); }
    void SetDataField(const QString& name) { link_.SetDataField(name); }
    zq::Field* GetField() const { return link_.GetField(); }
    // The binding's read-only flag.
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool on) { link_.SetReadOnly(on); }

    // FieldLinkTarget
    QString LinkText() const override { return toPlainText(); }
    void SetLinkText(const QString& text) override;
    void SelectLinkText() override { selectAll(); }
    void SetLinkReadOnly(bool on) override { setReadOnly(on); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void WriteOnLeave() override { link_.WriteOnLeave(); }
    void SelectAllText() override { selectAll(); }

private:
    FieldLink link_;
    bool loading_ = false;
};
