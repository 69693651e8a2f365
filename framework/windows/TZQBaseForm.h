#pragma once

#include "framework/windows/TZQChild.h"
#include "framework/windows/TZQWindow.h"

#include <QString>

class QKeyEvent;
class TZQDataSource;
class TZQQuery;
class TZQSetForm;

// Gives a controller the system's database name, language, colours and dialect.
void ConfigureController(TZQChild& child);
// Prepares a query for the audit stamps and document numbers of this system; the lists
// leave out the day stamp and the database name.
void StampQueryFor(TZQQuery& query, bool dayStampAndDatabase = true);
// Hands a window's rights and the system's colours to a data source.
void SetupDataSourceFor(TZQDataSource& source, const TUserRights& rights);

// The base of every window of the system that carries the per-window controller and
// the settings component. Module windows are shown modeless and free themselves when
// closed; pop-ups are shown through ExecModal by their caller, which frees them.
class TZQBaseForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TZQBaseForm(QWidget* parent = nullptr);
    ~TZQBaseForm() override;

    TZQChild* ZQChild;
    TZQSetForm* ZQSetForm;
    QString ComposeName;
    QString ProgramName;
    TUserRights Rights;

    // Prepares a query for the audit stamps and document numbers of this system.
    void StampQuery(TZQQuery& query);
    // Hands the window's rights and the system's colours to a data source.
    void SetupDataSource(TZQDataSource& source);

protected:
    void FormCreate() override;
    virtual void FormShow();
    virtual void FormClose();
    virtual void FormCloseQuery(bool& canClose);
    // True consumes the key.
    virtual bool FormKeyDown(QKeyEvent* event);
    virtual void FormDestroy() {}

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    bool messageFilter_ = false;

private:
    bool fontSet_ = false;
};
