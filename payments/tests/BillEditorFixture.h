#pragma once

#include "charges/tests/ChargeWindowFixture.h"
#include "core/MoneyText.h"
#include "core/TZQQuery.h"
#include "fees/ChargeCalculation.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/TZQBaseForm.h"
#include "payments/BillRecord.h"
#include "payments/TPayMoneyDetailForm.h"
#include "platform/db/Dataset.h"

#include <QPointer>

// A row picker handing back what the test holds at the moment of the pick.
class LiveRowPicker : public TRowPicker {
public:
    explicit LiveRowPicker(const std::map<QString, QString>& values) : values_(values) {}
    QDialog& Window() override { return dialog_; }
    QString ChosenText(const QString& column) const override
    {
        const auto it = values_.find(column);
        return it == values_.end() ? QString() : it->second;
    }

private:
    const std::map<QString, QString>& values_;
    QDialog dialog_;
};

// One room (R00000000001, "阳光小区A栋" "101", 住户001) with a category and a plain item
// 水费 at 2 a ton; the room's bill query set up as its bill list sets it, and the editors
// opened on it as the list opens them.
class BillEditorTest : public ChargeWindowTest {
protected:
    static inline const QString kRoom = QStringLiteral("R00000000001");

    void SetUp() override
    {
        ChargeWindowTest::SetUp();
        feetest::AddRoom(t.db(), kRoom, "001001", "80", "70", "101");
        t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET ROOM_ADD = '阳光小区A栋'"));
        feetest::AddCategory(t.db(), "001", "水电类");
        feetest::AddItem(t.db(), "水费", "", "2");
        windows.picker("SelectChargeItemEditForm", [this](const TWindowContext&) {
            return std::unique_ptr<TModulePicker>(new LiveRowPicker(catalogueItem));
        });
    }
    void TearDown() override { delete form; }

    // The room's bills, as its bill list holds them.
    void openBills(zq::Database& db, TZQQuery& q, zq::UpdateSql& update, const BillNumbering& numbering)
    {
        q.Name = QStringLiteral("Query");
        q.SetDatabaseName(db.Name());
        q.UpdateObject = &update;
        q.CachedUpdates = true;
        SetUpBillQuery(q, numbering);
        StampQueryFor(q, false);
        q.SetSQL(QStringLiteral("SELECT * FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE ROOM_RECORD_ID = :ROOM "
                                "ORDER BY CLIENT_PAY_DATE, CLIENT_PAY_ID"));
        q.ParamByName(QStringLiteral("ROOM")).SetAsString(kRoom);
        q.OpenWithHooks();
    }
    void openRoom(zq::Database& db, zq::Dataset& r)
    {
        r.SetDatabaseName(db.Name());
        r.SetSQL(QStringLiteral("SELECT * FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :ROOM"));
        r.ParamByName(QStringLiteral("ROOM")).SetAsString(kRoom);
        r.Open();
    }
    template <class Editor = TSelectClientPayMoneyDetailBillForm>
    Editor* makeEditor(TZQQuery& q, zq::Dataset* roomRecord, TPayMoneyDetailForm::OpenMode mode, bool numbering)
    {
        auto* e = CreateForm<Editor>();
        e->MasterQuery = &q;
        e->RoomRecord = roomRecord;
        e->Money = {2, QStringLiteral("四舍五入")};
        e->Numbering = numbering;
        e->Rights.Add = e->Rights.Edit = e->Rights.Delete = e->Rights.Browse = e->Rights.Print = e->Rights.Verify = true;
        e->Mode = mode;
        e->MasterBinding = QStringLiteral("M,SelectClientPayMoneyBillForm.Query");
        return e;
    }
    // The one-room editor on this workstation's bills.
    void open(TPayMoneyDetailForm::OpenMode mode = TPayMoneyDetailForm::OpenMode::New, bool numbering = true)
    {
        openBills(t.db(), bills, billUpdate, {numbering, false});
        openRoom(t.db(), room);
        form = makeEditor(bills, &room, mode, numbering);
        form->resize(1100, 720);
        show(form);
    }
    // The editor closed and the room's bills and record with it, for a case to open afresh.
    void closeEditor()
    {
        delete form;
        form = nullptr;
        bills.Close();
        room.Close();
    }
    // A free line of the catalogue item, picked through the item input's button.
    void pickCatalogueLine()
    {
        answers.onDialog(choose(3));
        answers.onDialog(accept());
        form->ZQDBComboEdit1->ButtonClick();
    }
    QString bill(const char* column)
    {
        return text(QStringLiteral("SELECT %1 FROM ZQ_CLIENT_PAY_MASTER_TABLE").arg(QString::fromLatin1(column)));
    }
    QString field(const char* column) const { return form->Query.FieldByName(QString::fromLatin1(column)).AsString(); }
    // The line's amount as its shortest number text.
    QString num(const char* column) const { return NumberText(MoneyTextToNumber(field(column))); }

    std::map<QString, QString> catalogueItem{{"CHARGE_ITEM_NAME", "水费"}, {"CHARGE_TYPE_ID", "001"},
                                             {"CHARGE_TYPE_NAME", "水电类"}, {"CHARGE_PRICE", "2"},
                                             {"CHARGE_EXPLAIN", "每吨"}};
    TZQQuery bills;
    zq::UpdateSql billUpdate;
    zq::Dataset room;
    TPayMoneyDetailForm* form = nullptr;
};
