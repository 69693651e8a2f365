#pragma once

#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Value.h"
#include "recordcard/tests/RecordFixture.h"
#include "tests/support/Responders.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

class QDialog;
class QWidget;
class TClientParkingSpaceForm;
class TEditRecordCardForm;
class TZQNDBGrid;
struct TRecordCardDescriptor;

// Failures show texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << l.size() << " [" << l.join(QStringLiteral("|")).toStdString() << ']';
}

namespace parkingtest {

const TRecordCardDescriptor& Parking();

// The engine tests' fixture (a fresh installed database, an administrator T01 "测试员", the
// attachment folder beside the database folder, the estates 001 东区 with its region
// 001001 一号楼 and rooms R1 "101" 张三, R2 "102" 李四, and 002 西区 with R3 "201" 王五),
// with the module title "停车位" and every right of its program "停车位管理" (3/6). The
// field table stays empty until the register or Seed() fills it.
class ParkingFixture : public rctest::RecordFixture {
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
    // The first column of a statement's rows.
    QStringList Stored(const QString& sql);
    // One column of a space, as text.
    QString StoredOf(const QString& recordId, const char* column);
    // A file to attach (a path in a folder of the test's own), holding `content`.
    QString SourceFile(const QString& name, const QByteArray& content);

private:
    QString savedTitle_;
    QTemporaryDir sources_;
};

// Answers: "排序方式选择" with the entry counted from 1 (0: cancelled); the captions offered
// land in `offered`.
std::function<void(QDialog&)> SortBy(int entry, QStringList* offered = nullptr);
// The card the next modal window is, activated, handed to `check`.
std::function<void(QDialog&)> OnCard(const std::function<void(TEditRecordCardForm&)>& check);
// Selects the estate of that index below the tree's root (-1: the root itself).
void SelectEstate(TClientParkingSpaceForm& form, int estate);

// The texts of one column of a dataset, in row order.
QStringList Column(const zq::Dataset& ds, const QString& field);
// The order a statement ends with: what follows its last " ORDER BY ", the engine's
// "empty dates last" marks left out.
QString OrderOf(const QString& sql);
// The captions of the grid's shown columns, left to right.
QStringList ShownCaptions(const TZQNDBGrid& grid);

// Keeps a screenshot as a test artifact (parking/<name>.png among the build's screenshots).
void Shot(QWidget* widget, const QString& name);

} // namespace parkingtest
