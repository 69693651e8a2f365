#pragma once

#include "framework/windows/TZQAppPopForm.h"

#include <QString>

class QLabel;
class QPushButton;
class TZQDBEdit;
class TZQEdit;

// The pick-list editor "<caption>数据选择编辑窗口": the values of one pick-list table in a grid,
// to search, add, edit and delete, and to pick one. The caller creates it, calls
// SetupPickList, shows it through ExecModal and, on Accepted, reads the value column of
// Query's current row; then frees it. It is the only writer of the pick-list tables.
class TSelectEditForm : public TZQAppPopForm {
    Q_OBJECT
public:
    explicit TSelectEditForm(QWidget* parent = nullptr);
    ~TSelectEditForm() override;

    QLabel* Label1;
    TZQDBEdit* ZQDBEdit1; // the value, while adding or editing
    TZQEdit* ZQEdit1;     // the search box, while browsing
    QPushButton* button_all; // "全部数据"

    // Configures the window for the table's value column under the column's caption. The
    // table name may carry trailing blanks, as callers pass it. Throws zq::DbError(NotFound)
    // when the table or its column is not in the database: both names end up in SQL texts.
    void SetupPickList(const QString& column, const QString& caption, const QString& table);

    const QString& Caption() const { return caption_; }
    const QString& Column() const { return column_; }
    const QString& Table() const { return table_; }
    const QString& FullSql() const { return fullSql_; }
    // The chosen value (the value column of the current row).
    QString Value() const;

    void button_saveClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;
    void button_OkClick(QObject* Sender) override;
    void DBGridDblClick(QObject* Sender) override;
    void button_allClick();
    // Enter in the search box: the rows whose value contains the trimmed text.
    void Search();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void DSStateChange();
    void showCurrentValue();
    void reopen(const QString& sql, const QString& pattern);

    QString caption_;
    QString column_;
    QString table_;
    QString fullSql_;
};
