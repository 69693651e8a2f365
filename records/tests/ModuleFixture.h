#pragma once

// What the record modules' tests share: a fixture over the engine tests' database that
// writes a module's rows and opens its windows as the main window's commands do, answers
// of the windows every module opens, and readers of what a grid or a statement shows.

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
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

class QDialog;
class QWidget;
class TEditRecordCardForm;
class TZQNDBGrid;
struct TRecordCardDescriptor;

namespace zq {
class Dataset;
}

// Failures show texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << l.size() << " [" << l.join(QStringLiteral("|")).toStdString() << ']';
}

namespace moduletest {

// The engine tests' fixture for the modules it names: their process-wide captions and
// layout flags start afresh with the next test.
class ModuleFixture : public rctest::RecordFixture {
protected:
    explicit ModuleFixture(std::initializer_list<const TRecordCardDescriptor*> modules);
    ~ModuleFixture() override;

    // The default rows as the register writes them.
    void Seed(const TRecordCardDescriptor& d);
    // A record of the module's main table, `owner` in its owner's link column (a room
    // record id, an estate code); `more` sets further columns.
    void AddRecord(const TRecordCardDescriptor& d, const QString& recordId, const QString& owner, const QString& key,
                   const QString& status = QStringLiteral("未审核"), const QList<QPair<QString, zq::Value>>& more = {});
    // A module window as the main window's command opens it, shown after `beforeShow` ran
    // on it (its query's hooks are taken before its first query); its opening find and
    // sort are answered by the responder of the caller. Null when it did not open.
    QWidget* OpenModuleWindow(const QString& name, const std::function<void(QWidget&)>& beforeShow = {});
    template <class Form>
    std::unique_ptr<Form> Open(const QString& name, const std::function<void(Form&)>& beforeShow = {})
    {
        QWidget* w = OpenModuleWindow(name, [&](QWidget& created) {
            auto* form = qobject_cast<Form*>(&created);
            EXPECT_TRUE(form) << name.toStdString();
            if (form && beforeShow) beforeShow(*form);
        });
        auto* form = qobject_cast<Form*>(w);
        if (!form) delete w;
        return std::unique_ptr<Form>(form);
    }
    // A yes/no setting ("物业报修编号") on or off.
    void SetSwitch(const QString& setting, bool on);
    // The first column of a statement's rows.
    QStringList Stored(const QString& sql);
    // A file to attach (a path in a folder of the test's own), holding `content`.
    QString SourceFile(const QString& name, const QByteArray& content);

private:
    std::vector<const TRecordCardDescriptor*> modules_;
    QTemporaryDir sources_;
};

// Answers of the windows the modules open, for ScopedResponder::onDialog.
// "排序方式选择": the entry counted from 1 (0: cancelled); the captions offered land in `offered`.
std::function<void(QDialog&)> SortBy(int entry, QStringList* offered = nullptr);
// The captions "排序方式选择" offers.
QStringList SortChoices(QDialog& d);
// The status picker answered with the status it proposes (the other one).
void PickOtherStatus(QDialog& d);

// The texts of one column of a dataset, in row order.
QStringList Column(const zq::Dataset& ds, const QString& field);
// The order a statement ends with: what follows its last " ORDER BY ", the engine's
// "empty dates last" marks left out ("A.DEMAND_DATE,A.DEMAND_ID").
QString OrderOf(const QString& sql);
// The captions of the grid's shown columns, left to right.
QStringList ShownCaptions(const TZQNDBGrid& grid);
// The footer of a field's column ("<none>" without the column).
QString FooterOf(const TZQNDBGrid& grid, const QString& field);

// Where the card places an editor or a slot's label ("Label<n>"); -1: any.
struct CardPlace {
    const char* name;
    int x, y, width;
    bool shown = true;
};
void ExpectCardPlaces(TEditRecordCardForm& card, const std::vector<CardPlace>& places);
// The object names of the inputs Tab walks through, from the one with the focus, `steps` long.
QStringList TabWalk(int steps);

// Keeps a screenshot as a test artifact (<module>/<name>.png among the build's screenshots).
void Shot(QWidget* widget, const QString& module, const QString& name);

} // namespace moduletest
