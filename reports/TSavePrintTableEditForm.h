#pragma once

#include "framework/windows/TZQAppPopForm.h"
#include "reports/CatalogueQuery.h"

#include <QColor>
#include <QString>

class QLabel;
class TZQDBEdit;

// "报表模板资料录入编辑窗口": the templates catalogued under one key and kind, to rename,
// delete or pick one to open. The designer creates it, sets the fields, shows it through
// ExecModal and, on Accepted, reads ChosenId() and ChosenName(); then frees it.
class TSavePrintTableEditForm : public TZQAppPopForm {
    Q_OBJECT
public:
    explicit TSavePrintTableEditForm(QWidget* parent = nullptr);
    ~TSavePrintTableEditForm() override;

    // --- the caller's
    QString PrintIndex;
    QString PrintType;
    QString TemplateFolder; // files named by PRINT_ID, when set
    QString TemplateTable;  // else rows of this table
    QString DatabaseName = QStringLiteral("ZQRoomDataBase");
    TSessionValues Session; // the date, user, input method and colours

    QLabel* Label1;
    TZQDBEdit* ZQDBEdit1; // PRINT_NAME

    QString ChosenId() const;
    QString ChosenName() const;

    void button_editClick(QObject* Sender) override;
    // Asks first; on Yes the catalogue row and its data-table row go together, and the
    // file of a folder after them. A data row that cannot be deleted keeps both
    // ("报表模板删除过程发生错误").
    void button_deleteClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;
    void button_OkClick(QObject* Sender) override;
    void DBGridDblClick(QObject* Sender) override;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void DSStateChange();
};
