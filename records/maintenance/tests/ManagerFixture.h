#pragma once

#include "framework/windows/tests/FormSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/TestDatabase.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

class QDialog;
class TEditEdificeProjectForm;
class TRoomProjectForm;
class TZQNDBGrid;
class TZQQuery;

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace mwtest {

// A fresh database with an administrator logged on who holds every right of "维修工程管理",
// the attachment folder beside the database folder, and two estates: 001 东区 and 002
// 西区. The manager window is made and shown on demand; titles, captions, flags and the
// user are put back afterwards.
class ManagerFixture : public ::testing::Test {
protected:
    ManagerFixture();
    ~ManagerFixture() override;

    // The window, shown and active (made at the first call); the sort question of its first
    // refresh answered with its first choice (排列序号) unless the test answers it.
    TRoomProjectForm& manager(bool answerSort = true);
    void closeManager();

    void AddEstate(const QString& code, const QString& name, int order);
    void AddBuilding(const QString& id, const QString& estate, const QString& name, const QString& order = QString());
    // A project of a building; an empty start leaves the date null.
    void AddProject(const QString& id, const QString& building, const QString& name, const QString& start = QString(),
                    const QString& cost = QString(), const QString& status = QStringLiteral("未审核"));
    // An attachment row of `table` whose stored file exists in the attachment folder.
    void AddAttachment(const char* table, const char* ownerColumn, const QString& owner, const QString& rowId,
                       bool pictures = false);
    bool StoredFileExists(const QString& rowId) const;
    QString stored(const char* table, const char* keyColumn, const QString& id, const char* column);
    int count(const QString& sql);

    // The column of every row of a query, in its order.
    static QStringList column(TZQQuery& query, const char* name);
    // The footer text of the grid's column of that field.
    static QString footer(TZQNDBGrid& grid, const char* field);
    // The estate node of that code selected in the manager's tree (the root for "G001").
    void selectNode(const QString& code);
    void showProjects();

    zqtest::TestDatabase t;
    formtest::MainWindowStub main;

private:
    std::unique_ptr<TRoomProjectForm> manager_;
    zqtest::SavedGlobals saved_;
};

// Answers the sort question with its first choice.
void ChooseFirstSort(QDialog& d);

// Types into an input that has the focus (so that leaving it writes the text into its column).
void Type(QWidget* input, const QString& text);

// Answers the project card a window shows: runs `body` on it, then leaves it (cancelling an
// open edit first).
std::function<void(QDialog&)> OnProjectCard(std::function<void(TEditEdificeProjectForm&)> body);

} // namespace mwtest
