// What a grid shows while its dataset's controls are disabled (a print walking the rows, a
// question asked in the middle of a refresh): the rows it showed, not a blank grid. Also on
// a desktop, where the rows kept are copied from what the window put on the screen.
#include "framework/grids/TZQDBGrid.h"
#include "framework/grids/TZQNDBGrid.h"

#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Field.h"
#include "platform/db/Schema.h"
#include "tests/support/Desktop.h"
#include "tests/support/GridPixels.h"
#include "tests/support/TestDatabase.h"

#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const char* kSchema = "CREATE TABLE SHOWN_ROOM (ROOM_ID VARCHAR(10) NOT NULL PRIMARY KEY, ROOM_NAME VARCHAR(20), "
                      "AREA NUMERIC(10,2));"
                      "INSERT INTO SHOWN_ROOM VALUES ('R1', '一号', 40);"
                      "INSERT INTO SHOWN_ROOM VALUES ('R2', '二号', 35.5);"
                      "INSERT INTO SHOWN_ROOM VALUES ('R3', '三号', 24.5);"
                      "INSERT INTO SHOWN_ROOM VALUES ('R4', '四号', NULL);";

const char* kAll = "SELECT ROOM_ID, ROOM_NAME, AREA FROM SHOWN_ROOM ORDER BY ROOM_ID";

// A shown window with one grid of either kind on a dataset of the four rooms.
struct GridWindow {
    QWidget window;
    zq::Dataset ds;
    QTableView* grid = nullptr;

    explicit GridWindow(bool older)
    {
        auto* layout = new QVBoxLayout(&window);
        ds.SetSQL(kAll);
        ds.Open();
        if (older) {
            auto* g = new TZQDBGrid(&window);
            g->SetDataSet(&ds);
            grid = g;
        } else {
            auto* g = new TZQNDBGrid(&window);
            g->SetDataSet(&ds);
            grid = g;
        }
        layout->addWidget(grid);
        window.resize(600, 300);
        window.show();
        EXPECT_TRUE(zqtest::WaitUntilFramed(&window));
        // What the window put on the screen is what a grid keeps.
        zqtest::SettleDesktop();
    }
    ~GridWindow()
    {
        if (auto* g = qobject_cast<TZQDBGrid*>(grid)) g->SetDataSet(nullptr);
        if (auto* g = qobject_cast<TZQNDBGrid*>(grid)) g->SetDataSet(nullptr);
    }
    QString served(int row, int column) const { return grid->model()->index(row, column).data().toString(); }
};

class DisabledControls : public ::testing::Test {
protected:
    void SetUp() override { zq::Schema::Apply(t.db(), {kSchema}); }
    zqtest::TestDatabase t;
};

TEST_F(DisabledControls, TheGridKeepsShowingItsRowsWhateverTheDatasetDoesMeanwhile)
{
    struct Case {
        const char* name;
        std::function<void(zq::Dataset&)> meanwhile;
        bool samePicture;      // nothing the grid shows moves
        const char* lastRowId; // what the model serves for the fourth row meanwhile
        int rowsAfter;         // rows drawn once the controls are enabled again
    } cases[] = {
        {"walked from first to last, as a print does",
         [](zq::Dataset& ds) {
             for (ds.First(); !ds.Eof(); ds.Next()) {
             }
         },
         true, "R4", 4},
        {"a value of the current row changed", [](zq::Dataset& ds) {
             ds.Edit();
             ds.FieldByName("ROOM_NAME").SetAsString("改名");
         },
         false, "R4", 4},
        {"closed", [](zq::Dataset& ds) { ds.Close(); }, true, "", 0},
        {"opened again on one row of other columns",
         [](zq::Dataset& ds) {
             ds.Close();
             ds.SetSQL("SELECT AREA, ROOM_ID FROM SHOWN_ROOM WHERE ROOM_ID = 'R2'");
             ds.Open();
         },
         true, "", 1},
        {"a row added", [](zq::Dataset& ds) { ds.Append(); }, true, "", 4},
    };
    for (bool older : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(older ? "TZQDBGrid, " : "TZQNDBGrid, ") + c.name);
            GridWindow w(older);
            ASSERT_EQ(zqtest::DrawnRows(*w.grid, 4), 4);
            const QImage before = zqtest::ViewportPixels(*w.grid);
            w.ds.DisableControls();
            c.meanwhile(w.ds);
            EXPECT_EQ(zqtest::DrawnRows(*w.grid, 4), 4);
            if (c.samePicture) {
                EXPECT_TRUE(zqtest::ViewportPixels(*w.grid) == before) << "the picture moved";
            }
            EXPECT_EQ(w.served(3, 0), QString::fromUtf8(c.lastRowId));
            w.ds.EnableControls();
            zqtest::SettleDesktop();
            EXPECT_EQ(zqtest::DrawnRows(*w.grid, 5), c.rowsAfter);
        }
    }
}

// A grid that was out of sight when its rows changed unseen has nothing to show until the
// controls are enabled: it draws no rows rather than rows that are gone.
TEST_F(DisabledControls, AGridOutOfSightKeepsNothingAndReadsNoRowThatIsGone)
{
    for (bool older : {false, true}) {
        SCOPED_TRACE(older ? "TZQDBGrid" : "TZQNDBGrid");
        GridWindow w(older);
        w.window.hide();
        w.ds.DisableControls();
        w.ds.Close();
        w.ds.SetSQL("SELECT ROOM_NAME FROM SHOWN_ROOM WHERE ROOM_ID = 'R3'");
        w.ds.Open();
        w.window.show();
        ASSERT_TRUE(zqtest::WaitUntilFramed(&w.window));
        zqtest::SettleDesktop();
        EXPECT_EQ(zqtest::DrawnRows(*w.grid, 4), 0);
        EXPECT_EQ(w.served(0, 0), QString());
        EXPECT_EQ(w.grid->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "ROOM_NAME")
            << "the header keeps the captions it showed";
        w.ds.EnableControls();
        zqtest::SettleDesktop();
        EXPECT_EQ(zqtest::DrawnRows(*w.grid, 4), 1);
        EXPECT_EQ(w.served(0, 0), QStringLiteral("三号"));
    }
}

} // namespace
