#pragma once

#include <QDialog>
#include <QLabel>
#include <QString>

class TZQDBMemo;

namespace zq {
class Dataset;
}

// The picture of one blob field of a dataset's current row, stretched over the control.
class TDBImageView : public QLabel {
    Q_OBJECT
public:
    explicit TDBImageView(QWidget* parent = nullptr);
    // Binds the field (null dataset unbinds) and shows its picture.
    void Bind(zq::Dataset* ds, const QString& field);
    zq::Dataset* DataSet() const { return ds_; }
    const QString& DataField() const { return field_; }
    void Reload();

private:
    zq::Dataset* ds_ = nullptr;
    QString field_;
};

// The small window in which the older grid shows a memo or picture cell at full size.
class TFormMemo : public QDialog {
    Q_OBJECT
public:
    explicit TFormMemo(QWidget* parent = nullptr);

    TZQDBMemo* DBMemo1;
    TDBImageView* DBImage1; // hidden unless a picture is shown

protected:
    void resizeEvent(QResizeEvent* event) override;
};
