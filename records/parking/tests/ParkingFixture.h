#pragma once

#include "records/tests/ModuleFixture.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class QWidget;
class TClientParkingSpaceForm;
class TEditRecordCardForm;
struct TRecordCardDescriptor;

namespace parkingtest {

using moduletest::Column;
using moduletest::OrderOf;
using moduletest::ShownCaptions;
using moduletest::SortBy;

const TRecordCardDescriptor& Parking();

// The engine tests' fixture (a fresh installed database, an administrator T01 "测试员", the
// attachment folder beside the database folder, the estates 001 东区 with its region
// 001001 一号楼 and rooms R1 "101" 张三, R2 "102" 李四, and 002 西区 with R3 "201" 王五),
// with the module title "停车位" and every right of its program "停车位管理" (3/6). The
// field table stays empty until the register or Seed() fills it.
class ParkingFixture : public moduletest::ModuleFixture {
protected:
    ParkingFixture();
    ~ParkingFixture() override;

    // The default rows as the register writes them.
    void Seed();
    // A space of an estate; `more` sets further columns.
    void AddSpace(const QString& recordId, const QString& estate, const QString& key,
                  const QString& status = QStringLiteral("未审核"), const QList<QPair<QString, zq::Value>>& more = {});
    // The register as the main window's command opens it, shown; its opening find and sort
    // are answered by the responder of the caller. Null when it did not open. `beforeShow`
    // runs on the created window before its first query (its query's hooks are taken then).
    std::unique_ptr<TClientParkingSpaceForm> OpenRegister(const std::function<void(TClientParkingSpaceForm&)>& beforeShow = {});
    // The register opened on every space (sorted by the first sortable row: the number
    // over the default rows), the estate of that index (-1: the root) selected.
    std::unique_ptr<TClientParkingSpaceForm> OpenAt(int estate,
                                                    const std::function<void(TClientParkingSpaceForm&)>& beforeShow = {});
    // One column of a space, as text.
    QString StoredOf(const QString& recordId, const char* column);

private:
    QString savedTitle_;
};

// The card the next modal window is, activated, handed to `check`.
std::function<void(QDialog&)> OnCard(const std::function<void(TEditRecordCardForm&)>& check);
// Selects the estate of that index below the tree's root (-1: the root itself).
void SelectEstate(TClientParkingSpaceForm& form, int estate);
// The colour's list that the card's 车身颜色 button opens: a new entry 白色 added, saved and
// taken with F3.
void AddWhiteColour(QDialog& d);


// Keeps a screenshot as a test artifact (parking/<name>.png among the build's screenshots).
inline void Shot(QWidget* widget, const QString& name) { moduletest::Shot(widget, QStringLiteral("parking"), name); }

} // namespace parkingtest
