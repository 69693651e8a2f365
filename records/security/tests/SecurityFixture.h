#pragma once

#include "records/tests/ModuleFixture.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class TClientSecurityForm;
class TEditClientSecurityForm;
struct TRecordCardDescriptor;

namespace zq {
class Dataset;
}

namespace sectest {

using moduletest::Column;
using moduletest::PickOtherStatus;
using moduletest::ShownCaptions;
using moduletest::SortChoices;

const TRecordCardDescriptor& Security();

// The engine tests' fixture (a fresh installed database, an administrator T01 "测试员", the
// attachment folder beside the database folder, the estates 001 东区 with the region 001001
// 一号楼 below it and 002 西区), with the module title "保安事件", every right of the program
// "保安事件管理" and the staff: company 金桥物业 with the departments 001 保安部 (E01 张强,
// E02 李明) and 002 工程部 (E03 王工). The field table stays empty until a window or Seed()
// fills it.
class SecurityFixture : public moduletest::ModuleFixture {
protected:
    SecurityFixture();
    ~SecurityFixture() override;

    // The default rows as the register writes them.
    void Seed();
    // An event of an estate; `more` sets further columns.
    void AddEvent(const QString& recordId, const QString& estate, const QString& key,
                  const QString& status = QStringLiteral("未审核"), const QList<QPair<QString, zq::Value>>& more = {});
    // The register as the main window's command opens it, shown, its opening find answered
    // with every record and, when `sortEntry` is not 0, the sort question with that entry.
    std::unique_ptr<TClientSecurityForm> OpenRegister(zqtest::ScopedResponder& answers, int sortEntry = 2);
    // The number setting "保安事件编号" on or off.
    void SetNumbering(bool on);
    // A stored column of the event with that record id ("" without the row).
    QString Stored(const QString& recordId, const QString& column);
    qint64 Count(const QString& table, const QString& where = QString());
};

// Runs `body` on the card the register shows, then leaves it (cancelling an open edit).
std::function<void(QDialog&)> OnCard(std::function<void(TEditClientSecurityForm&)> body);
// The employee picker: the department of that code clicked, the employee with that name
// made current and confirmed.
std::function<void(QDialog&)> PickEmployee(const QString& department, const QString& name);

// The node of the register's estate tree with that code made current ("G001": the root).
void SelectNode(TClientSecurityForm& form, const QString& code);

// Keeps a screenshot as a test artifact (tests/artifacts/security/<name>.png).
inline void Shot(QWidget* widget, const QString& name) { moduletest::Shot(widget, QStringLiteral("security"), name); }

} // namespace sectest
