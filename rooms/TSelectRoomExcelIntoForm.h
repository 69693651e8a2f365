#pragma once

#include "core/TZQQuery.h"
#include "framework/windows/TZQWindow.h"
#include "platform/sheet/SheetReader.h"

#include <QString>

#include <memory>

class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class TSheetModel;
class TZQComboEdit;

// "物业资料从Excel文件导入窗口": rooms read from the first sheet of an .xls or .xlsx file
// into one node of the region tree. The sheet's first row names its columns, every other
// row that is not blank becomes a room; the columns go into the room columns the mapping
// window pairs them with. Rows that cannot be imported are listed afterwards with their
// first cells; the others are kept. The whole run is one transaction: a run that breaks
// off leaves no room of it behind.
//
// The opener sets RoomTypeId (every room's node) and RoomQuery (its room query, with the
// insert rules of the record identifier and the creation stamps, and the check rules the
// rooms are saved under), shows it modally and frees it. The rooms are added with the
// room query's rules, statements and clock; the room query is read again afterwards. The
// window closes itself with OK after an import and when the mapping is left without OK.
class TSelectRoomExcelIntoForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSelectRoomExcelIntoForm(QWidget* parent = nullptr);
    ~TSelectRoomExcelIntoForm() override;

    QString RoomTypeId;
    QString RoomTypeName;
    TZQQuery* RoomQuery = nullptr;

    QLabel* Label1;             // the hint
    TZQComboEdit* ZQEdit_File;  // the file, chosen with its button
    QStackedWidget* GridArea;
    QTableView* DBGrid1;        // the sheet's rows
    QTableView* DBGrid2;        // the empty grid before a file is open
    QProgressBar* ProgressBar1;
    QPushButton* Button_Into;   // "开始导入", also Esc
    QPushButton* Button_Close;
    QFileDialog* OpenDialog;

    TZQQuery QyFieldName; // the room field table, for the mapping
    TZQQuery QyIntoField; // the stored mapping
    zq::UpdateSql UpdateIntoField;

    // Whether a sheet is open, and its rows (the header row first).
    bool ExcelOpen() const { return open_; }
    const zq::Sheet& ExcelSheet() const { return sheet_; }
    // The rooms the last run imported and the lines it listed.
    int Imported = 0;
    QStringList ErrorLines;

    void ZQEdit_FileButtonClick();
    // Reads the file's first sheet into the grid; false after the message of a file that
    // could not be read.
    bool OpenExcelFile(const QString& path);
    void Button_IntoClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void closeExcel();
    void runImport();

    zq::Sheet sheet_;
    bool open_ = false;
    std::unique_ptr<TSheetModel> model_;
};
