#pragma once

#include <QDialog>

class QPushButton;
class TZQComboBox;

// The status picker: asks for a record's new approval state. The caller adds the states
// to ComboBox1, sets CurrentStatus, shows it modally and, on OK, reads ComboBox1's text.
// It writes nothing itself.
class TSetStatusForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetStatusForm(QWidget* parent = nullptr);

    TZQComboBox* ComboBox1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;
    // The record's status now; on show the other state is preselected.
    QString CurrentStatus;

    // The chosen state, trimmed.
    QString Chosen() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button_okClick();
};
