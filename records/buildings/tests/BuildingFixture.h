#pragma once

#include "core/TZQQuery.h"
#include "framework/windows/TZQChild.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/UpdateSql.h"
#include "recordcard/RecordCardLists.h"
#include "records/buildings/tests/CardSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <vector>

class QDialog;
class TEditEdificeForm;
class TSelectEdificeAttachmentForm;
class TSelectRegionRootForm;

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace bdtest {

// The window that hosts the building windows, reduced to what they take from it: the
// building query of the estate chosen (the root "G001": every building), the open
// field-table query, the rights, the estate picker it keeps, and the refusal to delete a
// building that has maintenance-works projects.
class TestHost : public QWidget {
public:
    TestHost();
    ~TestHost() override;

    TZQQuery Query;
    TZQQuery QyFieldName;
    TUserRights Rights;
    TRecordCardColumns Columns;
    std::unique_ptr<TSelectRegionRootForm> EstatePicker;
    QString SelectedRoomTypeId = QStringLiteral("G001");
    QString SelectedRoomTypeName;
    // Runs when a save has passed its checks, just before the row is written (another
    // workstation may write there).
    std::function<void()> BeforeWrite;

    // The estate node chosen (the root: "G001" and an empty name); the query is read again.
    void SelectEstate(const QString& id, const QString& name = QString());
    // The field table and the columns read again, the query reopened.
    void Rebuild();
    void Refresh();
    // The card of an add (the card starts adding) or of the current building (browsing).
    void Add();
    void Edit();
    void Documents();
    void Pictures();
    bool Setup();
    // The current building's column.
    QString Current(const char* column) const;

private:
    void open(bool add);
    zq::UpdateSql update_;
};

// A fresh database with an administrator logged on (every right), the attachment folder
// beside the database folder, and two estates: 001 东区 (ORDER_ID 2) and 002 西区 (ORDER_ID
// 3), with a region 001001 below 东区 that never holds buildings. The host is made on
// demand; the title and the process state are put back afterwards.
class BuildingFixture : public ::testing::Test {
protected:
    BuildingFixture();
    ~BuildingFixture() override;

    TestHost& host();
    void AddEstate(const QString& code, const QString& name, int order, const QString& parent = QStringLiteral("G001"));
    void AddBuilding(const QString& id, const QString& estate, const QString& name, const QString& order = QString(),
                     const QString& status = QStringLiteral("未审核"));
    // A stored column of a building, by its record id.
    QString stored(const QString& id, const char* column);
    int count(const QString& sql);
    // One row of the field table as a test writes it.
    struct Slot {
        const char* column;
        const char* findType;
        int slot;
        const char* caption;
    };
    // The field table as these rows (types and widths from the catalogue), with the name
    // row in slot 1 ("楼号名称") and the note row in slot 33 ("备注") unless left out.
    void WriteFieldTable(const std::vector<Slot>& rows, bool keyRow = true, bool noteRow = true);
    // A file to attach, below a folder of the test's own (sub-folders made on the way).
    QString SourceFile(const QString& relativePath, const QByteArray& content);
    static QByteArray Jpeg() { return JpegBytes(); }
    // Adds an attachment in an open list through its card, the file dialog answered with
    // `file`; a refused file is cancelled, an accepted one saved.
    static void StoreThroughCard(zqtest::ScopedResponder& answers, TSelectEdificeAttachmentForm& list, const QString& file);

    zqtest::TestDatabase t;
    formtest::MainWindowStub main;

private:
    std::unique_ptr<TestHost> host_;
    QTemporaryDir sources_;
    zqtest::SavedGlobals saved_;
};

// Answers the card a host shows: runs `body` on it, then leaves it (cancelling an open
// edit first).
std::function<void(QDialog&)> OnCard(std::function<void(TEditEdificeForm&)> body);

} // namespace bdtest
