#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class QPushButton;
class TZQNDBGrid;
namespace zq {
class Dataset;
}

// The grid for picking one row of a query. The caller fills Query_Select (SQL, database)
// and opens it before showing the window, and reads its current row on the OK result.
// The window owns the query and closes it when destroyed.
class TSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectForm(QWidget* parent = nullptr);
    ~TSelectForm() override;

    std::unique_ptr<zq::Dataset> Query_Select;
    TZQNDBGrid* DBGrid;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

    // The display widths (characters) fitted to a total of 102, as shown.
    static std::vector<int> FitWidths(const std::vector<int>& widths);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
