#pragma once

#include <QDialog>

// The about window: fixed texts of the build, shown modally by the help menu.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
};
