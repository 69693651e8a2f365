#pragma once

#include <QTabWidget>

#include <functional>

class TZQDataSource;

namespace zq {
class Dataset;
}

// A page control that, once hooked, refuses to change page while one of its data sources
// is editing, or to leave the first page while its master query holds no rows. Only the
// user's page changes (clicks, keys, the wheel on the tabs) are guarded; a page set in
// code always changes. The data sources and the master query are the window's and must
// outlive the control or be unset first.
class TZQPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TZQPageControl(QWidget* parent = nullptr);

    TZQDataSource* DataSource1 = nullptr;
    TZQDataSource* DataSource2 = nullptr;
    TZQDataSource* DataSource3 = nullptr;
    TZQDataSource* DataSource4 = nullptr;
    TZQDataSource* DataSource5 = nullptr;
    TZQDataSource* DataSource6 = nullptr;
    TZQDataSource* DataSource7 = nullptr;
    zq::Dataset* QyMaster = nullptr;

    // The window's own page-changing handler: clearing the flag refuses the change. Runs
    // only when the guard let the change through.
    std::function<void(bool& allowChange)> OnChanging;

    // Installs the guard (the window's handler is kept) and the hand-point cursor.
    void HookChanging();
    bool Hooked() const { return hooked_; }

    // Whether the user may change the page now; shows the refusal. Without the hook only
    // the window's own handler decides.
    bool AllowChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool hooked_ = false;
};
