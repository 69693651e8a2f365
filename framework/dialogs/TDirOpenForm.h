#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The folder chooser's window: a drive list over the folder list, which shows the
// folders from the drive's root down to the open one and then the open one's subfolders.
// Edit1 shows the folder of the selected entry and takes a folder typed by hand; OK
// needs one, and makes a typed folder that is missing once the user agrees.
class TDirOpenForm : public QDialog {
    Q_OBJECT
public:
    explicit TDirOpenForm(QWidget* parent = nullptr);

    QComboBox* DriveComboBox1;
    QListWidget* DirectoryListBox1;
    QToolButton* SpeedButton1; // one entry up: the folder above
    QLineEdit* Edit1;
    QPushButton* button_ok;
    QPushButton* button_close;

    // Opens a folder in the list (and its drive in the drive list) and selects it. A
    // folder that does not exist opens the nearest one above it that does.
    void SetDirectory(const QString& folder);
    // The folder the list has open.
    QString OpenFolder() const { return open_; }
    // The entry of a folder in the list, -1 for none.
    int EntryOf(const QString& folder) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showSelected();
    void confirmTyped();
    void fill(const QString& folder);
    QString open_;
};
