/*
 * Supplies the building tests with a known user, estates and rows, and with a host widget that
 * keeps a building query open for the windows under test. Field-table rows determine the host's
 * columns, key caption and rules, while the chosen estate determines the SELECT; Rebuild() renews
 * both and Refresh() just the SELECT. Rows a test inserts reach an existing host after one of
 * these calls. Process-wide values are set by the fixture and put back when it goes.
 */
#include "records/buildings/tests/BuildingFixture.h"

#include "recordcard/tests/AttachThroughCard.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardFieldTable.h"
#include "records/buildings/EdificeDescriptor.h"
#include "records/buildings/EdificeHost.h"
#include "records/buildings/TEditEdificeForm.h"
#include "records/buildings/TSelectEdiFiceFileForm.h"
#include "recordcard/TEditAttachmentForm.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/TZQBaseForm.h"
#include "rooms/TRegionPickerForm.h"
#include "tests/support/TestRows.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTest>

namespace bdtest {

TestHost::TestHost()
{
    setObjectName(QStringLiteral("RoomProjectForm"));
    Rights.Add = Rights.Edit = Rights.Delete = Rights.Browse = Rights.Print = Rights.Verify = true;
    LoadEdificeTitle();
    // The field table has to be filled before Rebuild() at the end of the constructor reads it to
    // work out the columns.
    SeedEdificeFieldTable();
    QyFieldName.SetSQL(EdificeFieldTableSelect());
    QyFieldName.CachedUpdates = true;
    Query.UpdateObject = &update_;
    Query.CachedUpdates = true;
    // As the window's controller stamps its queries.
    StampQueryFor(Query);
    StampQueryFor(QyFieldName);
    // A building with maintenance-works projects stays.
    Query.BeforeDelete = [](zq::Dataset& ds) {
        const QString id = ds.FieldByName(QStringLiteral("EDIFICE_RECORD_ID")).AsString();
        // The count is read from the database at the moment of the delete, so a project added
        // after the host was opened still counts. With one or more projects the message comes
        // first, then Abort() ends the delete before the row is touched.
        if (zq::Database::ByName(QStringLiteral("ZQRoomDataBase"))
                .SelectValue(QStringLiteral("SELECT COUNT(PROJECT_RECORD_ID) FROM ZQ_EDIFICE_PROJECT_TABLE WHERE EDIFICE_RECORD_ID = :ID"),
                             {{QStringLiteral("ID"), id}})
                .toInt() > 0) {
            ShowHintBox(QStringLiteral("该楼宇有维修工程项目,不能删除"));
            zq::Abort();
        }
    };
    // The callback is looked up at each post, so a test may set or clear BeforeWrite long after
    // the host was made.
    Query.BeforePost = [this](zq::Dataset&) {
        if (BeforeWrite) BeforeWrite();
    };
    Rebuild();
}

TestHost::~TestHost() = default;

// The steps depend on each other: the field rows give the columns, the columns give the key
// caption and the rules, and those must be on the query before it is reopened. A test that changes
// the field table calls this, since Refresh() would keep the old captions and rules.
void TestHost::Rebuild()
{
    QyFieldName.CloseQuery();
    QyFieldName.OpenWithHooks();
    Columns = EdificeColumns(FieldRowsOf(QyFieldName));
    Query.CloseQuery();
    PrepareEdificeQuery(Query, Columns.KeyCaption);
    Query.SetFieldsData(Columns.Rules);
    Refresh();
}

void TestHost::Refresh()
{
    // Closed before its SQL is replaced; the new text depends on the estate id, so SelectEstate()
    // sets the id first and then comes here.
    Query.CloseQuery();
    Query.SetSQL(EdificeSelect(SelectedRoomTypeId));
    Query.OpenWithHooks();
}

void TestHost::SelectEstate(const QString& id, const QString& name)
{
    SelectedRoomTypeId = id;
    SelectedRoomTypeName = name;
    Refresh();
}

void TestHost::open(bool add)
{
    // Made on the first opening of a card and kept for later ones. The card receives a plain
    // pointer while the host remains the owner.
    if (!EstatePicker) EstatePicker.reset(CreateForm<TSelectRegionRootForm>(this));
    TEdificeCardOpening how;
    how.FieldQuery = &QyFieldName;
    how.EstatePicker = EstatePicker.get();
    how.PresetEstateId = SelectedRoomTypeId;
    how.PresetEstateName = SelectedRoomTypeName;
    // The one difference between Add() and Edit(): whether the card starts a new record as it is
    // shown.
    how.AddOnShow = add;
    OpenEdificeCard(Query, Rights, how, nullptr);
}

void TestHost::Add() { open(true); }

void TestHost::Edit() { open(false); }

// The flag picks the kind of attachment: false for documents, true for pictures.
void TestHost::Documents() { OpenEdificeAttachments(Query, false, Rights, nullptr); }

void TestHost::Pictures() { OpenEdificeAttachments(Query, true, Rights, nullptr); }

bool TestHost::Setup()
{
    // When the set-up reports false the columns and the query stay as they were; otherwise the
    // changed field table must be read again.
    if (!RunEdificeFieldSetup(QyFieldName, nullptr)) return false;
    Rebuild();
    return true;
}

QString TestHost::Current(const char* column) const
{
    // A closed or empty query and an unknown column all give an empty string, so an empty result
    // does not tell them apart from an empty value.
    if (!Query.Active() || Query.IsEmpty()) return {};
    const zq::Field* f = Query.FindField(QString::fromLatin1(column));
    return f ? f->AsString() : QString();
}

// The globals are handed to saved_ in the initializer list, before the body overwrites them;
// moving the assignments ahead of it would save the test's values instead.
BuildingFixture::BuildingFixture() : saved_(CurrentUserId, CurrentUserName, CurrentUserIsAdmin, DataRootFolder, EdificeTitle)
{
    CurrentUserId = QStringLiteral("T01");
    CurrentUserName = QStringLiteral("测试员");
    CurrentUserIsAdmin = true;
    DataRootFolder = t.programFolder();
    ServerToday();
    // The ORDER_ID given here shows up in the building numbers: an estate with 2 gets numbers such
    // as 002001, one with 3 gets 003001.
    AddEstate(QStringLiteral("001"), QStringLiteral("东区"), 2);
    AddEstate(QStringLiteral("002"), QStringLiteral("西区"), 3);
    AddEstate(QStringLiteral("001001"), QStringLiteral("一号区"), 1, QStringLiteral("001"));
}

BuildingFixture::~BuildingFixture()
{
    // The host goes first, while the database is still there. The captions and layout flags belong
    // to the descriptor, not to this fixture, so left alone they would carry over into the next
    // test.
    host_.reset();
    RecordCardCaptions(EdificeDescriptor()).clear();
    LayoutResetFlags(EdificeDescriptor()) = {};
}

TestHost& BuildingFixture::host()
{
    // The host opens its queries in its constructor, so making it on first use lets a test insert
    // its rows beforehand.
    if (!host_) host_ = std::make_unique<TestHost>();
    return *host_;
}

void BuildingFixture::AddEstate(const QString& code, const QString& name, int order, const QString& parent)
{
    zqtest::InsertRow(t.db(), QStringLiteral("ZQ_ROOM_TYPE_TABLE"),
                      {{QStringLiteral("ROOM_TYPE_ID"), code},
                       {QStringLiteral("ROOM_TYPE_NAME"), name},
                       {QStringLiteral("PRIOR_ID"), parent},
                       {QStringLiteral("ORDER_ID"), qint64(order)}});
}

void BuildingFixture::AddBuilding(const QString& id, const QString& estate, const QString& name, const QString& order,
                                  const QString& status)
{
    // An empty order is stored as a null value instead of an empty text, which gives a building
    // without a number. A host that already exists does not see the new row until it is refreshed.
    zqtest::InsertRow(t.db(), QStringLiteral("ZQ_EDIFICE_TABLE"),
                      {{QStringLiteral("EDIFICE_RECORD_ID"), id},
                       {QStringLiteral("ROOM_TYPE_ID"), estate},
                       {QStringLiteral("EDIFICE_NAME"), name},
                       {QStringLiteral("EDIFICE_ORDER"), order.isEmpty() ? zq::Value() : zq::Value(order)},
                       {QStringLiteral("STATUS"), status}});
}

QString BuildingFixture::stored(const QString& id, const char* column)
{
    // A column name cannot be bound as a parameter, so it is placed in the SQL text; the id is
    // bound.
    return t.db()
        .SelectValue(QStringLiteral("SELECT %1 FROM ZQ_EDIFICE_TABLE WHERE EDIFICE_RECORD_ID = :ID").arg(QLatin1String(column)),
                     {{QStringLiteral("ID"), id}})
        .toString();
}

int BuildingFixture::count(const QString& sql) { return t.db().SelectValue(sql).toInt(); }

void BuildingFixture::WriteFieldTable(const std::vector<Slot>& rows, bool keyRow, bool noteRow)
{
    const TRecordCardDescriptor& d = EdificeDescriptor();
    // The given rows replace the whole table. One row in slot 5, for example, leaves three: slots
    // 5, 1 and 33. The host shows them after its next Rebuild().
    t.db().Exec(QStringLiteral("DELETE FROM SYS_EDIFICE_FIELD_TABLE"));
    std::vector<Slot> all = rows;
    if (keyRow) all.push_back({"EDIFICE_NAME", "T", 1, "楼号名称"});
    if (noteRow) all.push_back({"EDIFICE_TEXT_NOTE", "T", 33, "备注"});
    for (const Slot& s : all) {
        const TRecordCardKind* kind = d.KindOfColumn(QString::fromLatin1(s.column));
        // A failed ASSERT leaves this function but not the calling test, which would go on with
        // the rows written so far.
        ASSERT_NE(kind, nullptr) << s.column;
        zqtest::InsertRow(t.db(), QStringLiteral("SYS_EDIFICE_FIELD_TABLE"),
                          {{QStringLiteral("FIELD_NAME"), QString::fromLatin1(s.column)},
                           {QStringLiteral("FIELD_DISPLAY_NAME"), QString::fromUtf8(s.caption)},
                           {QStringLiteral("FIELD_TYPE"), kind->FieldType},
                           {QStringLiteral("FIELD_WIDTH"), qint64(kind->Width)},
                           {QStringLiteral("FIELD_DISPLAY_WIDTH"), qint64(kind->DisplayWidth)},
                           {QStringLiteral("FIELD_FIND_TYPE"), QString::fromLatin1(s.findType)},
                           {QStringLiteral("FIELD_ORDER_TYPE"), QStringLiteral("否")},
                           {QStringLiteral("FIELD_ORDER"), qint64(s.slot)}});
    }
}

QString BuildingFixture::SourceFile(const QString& relativePath, const QByteArray& content)
{
    const QString path = QDir(sources_.path()).filePath(relativePath);
    // The parent folders are made first, so a path such as "相片.v2/门口" works. The file is closed
    // when the function returns, which puts its content on disk before the path is used.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}


void BuildingFixture::StoreThroughCard(zqtest::ScopedResponder& answers, TSelectEdificeAttachmentForm& list,
                                       const QString& file)
{
    rctest::AttachThroughCard(answers, list, file);
}

std::function<void(QDialog&)> OnCard(std::function<void(TEditEdificeForm&)> body)
{
    return [body](QDialog& d) {
        auto& card = dynamic_cast<TEditEdificeForm&>(d);
        EXPECT_TRUE(Activate(&card));
        body(card);
        // A body that saved or cancelled leaves nothing to do here. One that ends in the middle of
        // an edit, after a refused save for instance, has it cancelled so that the card can be
        // left.
        if (card.CardQuery && card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
    };
}


} // namespace bdtest
