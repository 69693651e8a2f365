/*
 * Checks panel, 3-D label, button, string grid and web label by what they paint and what they
 * report. The painting tests give each part a colour of its own, grab the widget into an image and
 * then read single pixels or ask boxOf for the extent of one colour; sharpFont keeps glyph edges
 * free of blended colours so that this works. Other tests send mouse, enter, leave and key events
 * and compare what the handlers recorded with what is expected. Table-driven tests build a new
 * control for each row, so no state passes between rows.
 */
#include "framework/inputs/TWebLabel.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQButton.h"
#include "framework/inputs/TZQPanel.h"
#include "framework/grids/TZQStrGrid.h"

#include "core/Colors.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The bounding box of the pixels of exactly one colour.
QRect boxOf(const QImage& img, const QColor& c)
{
    // Starts as a null rectangle, which a union ignores. A colour that is absent leaves it empty,
    // and tests rely on that for "not drawn".
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c) box |= QRect(x, y, 1, 1);
    return box;
}

QFont sharpFont()
{
    QFont f(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
    // Antialiasing would blend text and ground into in-between colours that boxOf does not match.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// ---------------------------------------------------------------- panel

TEST(Panel, ShadowWidthKeptWithinItsRange)
{
    const struct {
        const char* name;
        int set;
        int kept;
    } cases[] = {{"negative", -3, 0}, {"too wide", 25, 10}, {"in range", 7, 7}, {"edge", 10, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TZQPanel p;
        p.SetShadowWidth(c.set);
        EXPECT_EQ(p.ShadowWidth(), c.kept);
    }
}

TEST(Panel, ShadowFaceAndBorderLines)
{
    QWidget back;
    back.setAutoFillBackground(true);
    // A white parent lets the corner that the shadow leaves free be told from the face and the
    // shadow.
    QPalette pal = back.palette();
    pal.setColor(QPalette::Window, Qt::white);
    back.setPalette(pal);
    back.resize(200, 60);
    auto* p = new TZQPanel(&back);
    EXPECT_EQ(p->size(), QSize(185, 41));
    EXPECT_EQ(p->Color_High(), ColorFromBgr(0xE0E8E8));
    EXPECT_EQ(p->Color_Low(), ColorFromBgr(0x688DA2));
    p->SetShadowWidth(4);
    p->SetFaceColor(Qt::yellow);
    const QImage raised = p->grab().toImage();
    // The face is the panel less the shadow on the right and at the bottom: 181 x 37, so its last
    // column is 185 - 1 - 4 = 180 and its last row 36.
    const int w = 185, h = 41, s = 4;
    EXPECT_EQ(raised.pixelColor(w - 1, h - 1), ColorFromBgr(0x808080)) << "the shadow lies lower right";
    EXPECT_EQ(raised.pixelColor(w - 1, 1), QColor(Qt::white)) << "above the shadow the parent shows";
    EXPECT_EQ(raised.pixelColor(w / 2, h / 2), QColor(Qt::yellow));
    EXPECT_EQ(raised.pixelColor(0, h / 2), p->Color_High()) << "raised: light on the left";
    EXPECT_EQ(raised.pixelColor(w - 1 - s, h / 2), p->Color_Low()) << "dark on the right, at the face's edge";
    EXPECT_EQ(raised.pixelColor(w / 2, h - 1 - s), p->Color_Low());
    p->SetBorderLine(blLowered);
    const QImage lowered = p->grab().toImage();
    EXPECT_EQ(lowered.pixelColor(0, h / 2), p->Color_Low());
    EXPECT_EQ(lowered.pixelColor(w - 1 - s, h / 2), p->Color_High());
    p->SetBorderLine(blNone);
    EXPECT_EQ(p->grab().toImage().pixelColor(0, h / 2), QColor(Qt::yellow));
}

TEST(Panel, RaisedCaptionHasALightCopyUpAndLeft)
{
    TZQPanel p;
    p.setFont(sharpFont());
    p.SetFaceColor(Qt::yellow);
    p.SetColor_High(Qt::red);
    // The border lines use Color_High too; without this, red pixels at the edge would widen the
    // box of the caption's light copy.
    p.SetBorderLine(blNone);
    p.SetCaption("HH");
    QPalette pal = p.palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    p.setPalette(pal);
    const QImage img = p.grab().toImage();
    const QRect light = boxOf(img, Qt::red), text = boxOf(img, Qt::black);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(light.topLeft(), text.topLeft() - QPoint(1, 1));
    EXPECT_NEAR(text.center().x(), p.FaceRect().center().x(), 2) << "centred on the face";
}

// ---------------------------------------------------------------- 3-D label

TEST(Label3D, ShadowIndentOutsideItsRangeIgnored)
{
    TZQ3DLabel l;
    // A refused value leaves the one before: 60 keeps the initial 2, and -51 keeps the -50 that
    // was still taken.
    l.SetShadowIndent(60);
    EXPECT_EQ(l.ShadowIndent(), 2);
    l.SetShadowIndent(-50);
    EXPECT_EQ(l.ShadowIndent(), -50);
    l.SetShadowIndent(-51);
    EXPECT_EQ(l.ShadowIndent(), -50);
}

TEST(Label3D, AutoSizeAddsTheEffectsRoom)
{
    QWidget parent;
    auto* l = new TZQ3DLabel(&parent);
    l->setFont(sharpFont());
    l->SetCaption("物业管理");
    EXPECT_EQ(l->size(), l->TextSize() + QSize(2, 2)) << "raised: 2 in both directions";
    l->SetDrawType(dtShadow);
    // The room goes by the indent's magnitude: -6 adds 6 to the width and to the height.
    l->SetShadowIndent(-6);
    EXPECT_EQ(l->size(), l->TextSize() + QSize(6, 6)) << "shadow: the indent's size";
    l->SetAutoSize(false);
    const QSize fixed = l->size();
    l->SetCaption("物业管理系统");
    EXPECT_EQ(l->size(), fixed) << "no longer follows the text";

    auto* right = new TZQ3DLabel(&parent);
    right->setFont(sharpFont());
    right->SetAlignment(Qt::AlignRight);
    right->SetCaption("A");
    // Moved after the first caption has set the width, so the edge recorded next belongs to a
    // fitted label; the longer caption must then grow to the left.
    right->move(100, 10);
    const int edge = right->geometry().right();
    right->SetCaption("A longer caption");
    EXPECT_EQ(right->geometry().right(), edge) << "right-aligned keeps its right edge";
}

TEST(Label3D, CopiesByDrawType)
{
    const struct {
        const char* name;
        TDrawType type;
        QPoint lightOffset; // of the light copy's top left from the text's; (0,0): none
        QPoint darkOffset;
    } cases[] = {
        {"light raised", dtLightRaised, {-1, -1}, {0, 0}},
        {"light insert", dtLightInsert, {1, 1}, {0, 0}},
        {"heavy raised", dtHeavyRaised, {-1, -1}, {1, 1}},
        {"heavy insert", dtHeavyInsert, {1, 1}, {-1, -1}},
        {"shadow", dtShadow, {0, 0}, {3, 3}},
        {"none", dtNone, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TZQ3DLabel l;
        l.setFont(sharpFont());
        QPalette pal = l.palette();
        // Four colours that cannot be confused: black text, white ground, red light copy, blue
        // dark copy.
        pal.setColor(QPalette::WindowText, Qt::black);
        pal.setColor(QPalette::Window, Qt::white);
        l.setPalette(pal);
        l.SetLightColor(Qt::red);
        l.SetDarkColor(Qt::blue);
        // A negative indent throws the shadow down and right, -3 giving the offset (3,3) of the
        // shadow row; the other types keep their copies 1 away whatever the indent.
        l.SetShadowIndent(-3);
        l.SetDrawType(c.type);
        l.SetCaption("IH");
        const QImage img = l.grab().toImage();
        const QRect text = boxOf(img, Qt::black), light = boxOf(img, Qt::red), dark = boxOf(img, Qt::blue);
        ASSERT_FALSE(text.isEmpty());
        // A copy's far side, the one the final text does not cover, shows the offset.
        if (c.lightOffset.isNull()) {
            EXPECT_TRUE(light.isEmpty());
        } else {
            // Light copies are measured across and dark copies down. For the offset (-1,-1) the
            // copy's left edge shows 1 before the text's; for (1,1) its right edge shows 1 after.
            EXPECT_EQ(c.lightOffset.x() < 0 ? light.left() - text.left() : light.right() - text.right(), c.lightOffset.x());
        }
        if (c.darkOffset.isNull()) {
            EXPECT_TRUE(dark.isEmpty());
        } else {
            EXPECT_EQ(c.darkOffset.y() < 0 ? dark.top() - text.top() : dark.bottom() - text.bottom(), c.darkOffset.y());
        }
    }
}

TEST(Label3D, DisabledDrawsOnlyTheGreyText)
{
    TZQ3DLabel l;
    l.setFont(sharpFont());
    // Red would show if the light copy were still drawn; heavy raised has both copies when
    // enabled.
    l.SetLightColor(Qt::red);
    l.SetDrawType(dtHeavyRaised);
    l.SetCaption("IH");
    l.setEnabled(false);
    const QImage img = l.grab().toImage();
    EXPECT_TRUE(boxOf(img, Qt::red).isEmpty());
    EXPECT_FALSE(boxOf(img, l.palette().color(QPalette::Disabled, QPalette::WindowText)).isEmpty());
}

TEST(Label3D, AcceleratorFocusesItsControl)
{
    QWidget window;
    auto* l = new TZQ3DLabel(&window);
    auto* edit = new QWidget(&window);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->move(0, 30);
    l->FocusControl = edit;
    l->SetCaption("&Name");
    int entered = 0;
    l->OnMouseEnter = [&](QObject*) { ++entered; };
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());
    // Showing the window may already have sent an enter event if the pointer lay over the label,
    // so the count is compared with its value here, not with 0.
    const int before = entered;
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(l, &enter);
    EXPECT_EQ(entered, before + 1);
}

// ---------------------------------------------------------------- button

TEST(Button, BevelColoursFromTheFace)
{
    // Light is each channel plus 0x40, up to 0xFF; dark is each channel minus 0x40, down to 0. In
    // the mixed row 0x10, 0xC0, 0x40 become 0x50, 0xFF, 0x80 for light and 0x00, 0x80, 0x00 for
    // dark.
    const struct {
        const char* name;
        quint32 color, light, dark;
    } cases[] = {
        {"dark grey", 0x202020, 0x606060, 0x000000},
        {"near white", 0xE0E0E0, 0xFFFFFF, 0xA0A0A0},
        {"mixed", 0x10C040, 0x50FF80, 0x008000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TZQButton b;
        b.SetColor(ColorFromBgr(c.color));
        EXPECT_EQ(b.LightColor(), ColorFromBgr(c.light));
        EXPECT_EQ(b.DarkColor(), ColorFromBgr(c.dark));
    }
}

TEST(Button, BevelByStyleAndState)
{
    const struct {
        const char* name;
        TButtonBevel bevel;
        bool down;
        bool lightTopLeft;
    } cases[] = {
        {"raised up", bbRaised, false, true},
        {"raised down", bbRaised, true, false},
        {"lowered up", bbLowered, false, false},
        {"lowered down", bbLowered, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TZQButton b;
        // Mid grey leaves room both ways: light 0xC0C0C0 and dark 0x404040 both differ from the
        // face.
        b.SetColor(ColorFromBgr(0x808080));
        b.SetBevelStyle(c.bevel);
        b.SetBevelSize(3);
        b.setDown(c.down);
        EXPECT_EQ(b.ButtonState(), c.down ? TZQButton::Down : TZQButton::Up);
        const QImage img = b.grab().toImage();
        const QColor tl = c.lightTopLeft ? b.LightColor() : b.DarkColor();
        const QColor br = c.lightTopLeft ? b.DarkColor() : b.LightColor();
        // In a 75 x 25 button with a bevel of 3, columns 2 and 72 and rows 2 and 22 are the
        // bevel's innermost lines; column 3 is already face.
        EXPECT_EQ(img.pixelColor(2, 12), tl);
        EXPECT_EQ(img.pixelColor(30, 2), tl);
        EXPECT_EQ(img.pixelColor(72, 12), br);
        EXPECT_EQ(img.pixelColor(30, 22), br);
        EXPECT_EQ(img.pixelColor(3, 12), b.Color()) << "3 wide";
    }
    TZQButton flat;
    flat.SetBevelStyle(bbNone);
    EXPECT_EQ(flat.grab().toImage().pixelColor(0, 0), flat.Color());
}

// The area inside M is 67 x 17. Centred, the picture starts at 4 + (67 - 10) / 2 = 32 and 4 + (17
// - 6) / 2 = 9. Pushed aside by the caption it goes to the far edge: 75 - 4 - 10 = 61 across, or
// 25 - 4 - 6 = 15 down.
TEST(Button, PicturePlacement)
{
    // 75 x 25, bevel 2 + spacing 2 = M 4, picture 10 x 6.
    const struct {
        const char* name;
        int style;
        TButtonAlignment caption;
        QRect picture;
    } cases[] = {
        {"centred", bsCenter, alTopLeft, {32, 9, 10, 6}},
        {"caption on top", 0, alTopCenter, {32, 15, 10, 6}},
        {"caption middle left", 0, alMiddleLeft, {61, 9, 10, 6}},
        {"caption middle centre", 0, alMiddleCenter, {32, 9, 10, 6}},
        {"caption middle right", 0, alMiddleRight, {4, 9, 10, 6}},
        {"caption at the bottom", 0, alBottomRight, {32, 4, 10, 6}},
        {"stretched", bsStretch | bsCenter, alTopLeft, {4, 4, 67, 17}},
    };
    QPixmap pic(10, 6);
    pic.fill(Qt::red);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TZQButton b;
        b.SetPicture(pic);
        b.SetStyle(c.style);
        b.SetAlignment(c.caption);
        EXPECT_EQ(b.PictureRect(), c.picture);
        const QImage img = b.grab().toImage();
        EXPECT_EQ(img.pixelColor(c.picture.topLeft()), QColor(Qt::red));
        EXPECT_EQ(img.pixelColor(c.picture.bottomRight()), QColor(Qt::red));
    }
    TZQButton sized;
    sized.SetStyle(bsAutoSize | bsCenter);
    sized.SetBevelSize(3);
    sized.SetPicture(pic);
    // Spacing is left out of the automatic size: 10 + 2 * 3 = 16 and 6 + 2 * 3 = 12.
    EXPECT_EQ(sized.size(), QSize(16, 12)) << "picture plus twice the bevel";
}

TEST(Button, CaptionPlaces)
{
    TZQButton b;
    b.resize(76, 26);
    b.SetCaption("&Go");
    const QFontMetrics fm(b.font());
    // Measured without the & of "&Go", which marks the accelerator and takes no room.
    const int tw = fm.horizontalAdvance("Go"), th = fm.height();
    b.SetAlignment(alTopLeft);
    EXPECT_EQ(b.CaptionPos(), QPoint(4, 4));
    b.SetAlignment(alBottomRight);
    EXPECT_EQ(b.CaptionPos(), QPoint(76 - 4 - tw, 26 - 4 - th));
    b.SetAlignment(alMiddleCenter);
    // Margins of 4 leave 68 x 18 of the 76 x 26 button, and the text is centred in that.
    EXPECT_EQ(b.CaptionPos(), QPoint(4 + (68 - tw) / 2, 4 + (18 - th) / 2));
}

TEST(Button, KeysAndState)
{
    QWidget window;
    auto* b = new TZQButton(&window);
    b->SetCaption("&Go");
    int clicks = 0;
    QObject::connect(b, &QAbstractButton::clicked, [&] { ++clicks; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    // Holding Space shows the button down without a click; the click comes with the release.
    QTest::keyPress(b, Qt::Key_Space);
    EXPECT_EQ(b->ButtonState(), TZQButton::Down);
    QTest::keyRelease(b, Qt::Key_Space);
    EXPECT_EQ(clicks, 2) << "Space up clicks";
    QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(clicks, 3) << "the accelerator";
    // Disabling wins over the pressed state and also ends it: once enabled again the button is up.
    b->setDown(true);
    b->setEnabled(false);
    EXPECT_EQ(b->ButtonState(), TZQButton::Disabled);
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(clicks, 3);
    b->setEnabled(true);
    EXPECT_EQ(b->ButtonState(), TZQButton::Up);
}

// ---------------------------------------------------------------- string grid

TEST(StrGrid, AlignmentAndMultiLineRules)
{
    const struct {
        const char* name;
        TCellAlignment start;
        bool multiFirst; // multi-line turned on before the alignment is set
        TCellAlignment set;
        bool turnMultiOn;
        TCellAlignment alignment;
        bool multiLine;
    } cases[] = {
        {"centre moves to top centre", caCenter, false, caCenter, true, caTopCenter, true},
        {"bottom left to top left", caBottomLeft, false, caBottomLeft, true, caTopLeft, true},
        {"middle right to top right", caMiddleRight, false, caMiddleRight, true, caTopRight, true},
        {"top stays", caTopRight, false, caTopRight, true, caTopRight, true},
        {"a middle alignment turns multi-line off", caTopLeft, true, caMiddleLeft, false, caMiddleLeft, false},
        {"a top alignment keeps it", caTopLeft, true, caTopCenter, false, caTopCenter, true},
    };
    // Multi-line cells go with top alignments, and the later setting wins: turning multi-line on
    // lifts the alignment to the top of the same side, while choosing a middle alignment turns
    // multi-line off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TZQStrGrid g;
        g.SetDefaultCellsAlignment(c.start);
        // The last two rows have it on already, so that the alignment set next meets it.
        if (c.multiFirst) g.SetDefaultMultiLineCells(true);
        g.SetDefaultCellsAlignment(c.set);
        if (c.turnMultiOn) g.SetDefaultMultiLineCells(true);
        EXPECT_EQ(g.DefaultCellsAlignment(), c.alignment);
        EXPECT_EQ(g.DefaultMultiLineCells(), c.multiLine);
    }
}

TEST(StrGrid, CellColourAndPlacement)
{
    TZQStrGrid g;
    g.setFont(sharpFont());
    g.setRowCount(2);
    g.setColumnCount(2);
    // The cell is far larger than its text, so that bottom right can be told from the other
    // places.
    g.setColumnWidth(1, 120);
    g.setRowHeight(1, 60);
    g.resize(300, 200);
    g.SetCells(1, 1, "X&Y");
    g.SetDefaultCellsAlignment(caBottomRight);
    QList<QPoint> asked;
    g.OnGetCellColor = [&](TZQStrGrid*, int row, int col, QFont&, QColor& pen, QBrush& brush, TCellAlignment&, bool&,
                           QStyle::State) {
        // The handler gets row before column; the point holds the column as x and the row as y, as
        // CurrentCell does.
        asked << QPoint(col, row);
        if (row == 1 && col == 1) {
            brush = QBrush(Qt::yellow);
            pen = Qt::blue;
        }
    };
    g.show();
    const QImage img = g.grab().toImage();
    // visualRect counts from the viewport, the image from the grid's own corner; the shift brings
    // the two together.
    const QRect cell = g.visualRect(g.model()->index(1, 1)).translated(g.viewport()->pos());
    EXPECT_TRUE(asked.contains(QPoint(1, 1)));
    EXPECT_EQ(img.pixelColor(cell.left() + 1, cell.top() + 1), QColor(Qt::yellow));
    const QRect text = boxOf(img.copy(cell), Qt::blue);
    ASSERT_FALSE(text.isEmpty());
    // The 2 is the margin, the 3 a slack for the space a glyph may leave at its right.
    EXPECT_GE(text.right(), cell.width() - 2 - 3) << "right-aligned inside the 2-pixel margin";
    EXPECT_GT(text.top(), cell.height() / 2) << "bottom-aligned";
    EXPECT_GT(text.width(), QFontMetrics(sharpFont()).horizontalAdvance("XY")) << "the & is drawn";
}

TEST(StrGrid, MouseEventsOfTheCells)
{
    TZQStrGrid g;
    g.setRowCount(3);
    g.setColumnCount(3);
    g.resize(400, 200);
    QStringList events;
    auto log = [&](const char* what) {
        // The event name is captured by value, since the parameter is gone when the handler runs;
        // the list by reference, so that the four handlers write to one log in order.
        return [&events, what](TZQStrGrid*, int row, int col) { events << QStringLiteral("%1 %2,%3").arg(what).arg(row).arg(col); };
    };
    g.OnMouseEnter = log("enter");
    g.OnMouseEnterCell = log("enter cell");
    g.OnMouseLeaveCell = log("leave cell");
    g.OnMouseLeave = log("leave");
    g.show();
    auto centre = [&](int row, int col) { return g.visualRect(g.model()->index(row, col)).center(); };
    // Moves sent straight to the grid, without the window system's own enter events.
    auto move = [&](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, g.viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g.viewport(), &e);
    };
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(g.viewport(), &enter);
    move(centre(0, 0));
    move(centre(0, 0) + QPoint(2, 0));
    move(centre(1, 2));
    EXPECT_EQ(g.CurrentCell(), QPoint(2, 1));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(g.viewport(), &leave);
    // (-1,-1) means no cell; the grid's own leave event still names the last cell, 1,2.
    EXPECT_EQ(g.CurrentCell(), QPoint(-1, -1));
    // The grid's enter comes before the first cell's, and its leave after the last cell's. The
    // move of 2 pixels inside cell 0,0 adds nothing.
    EXPECT_EQ(events, QStringList({"enter 0,0", "enter cell 0,0", "leave cell 0,0", "enter cell 1,2", "leave cell 1,2",
                                   "leave 1,2"}));
}

// ---------------------------------------------------------------- web label

TEST(WebLabel, ClickOpensTheAddress)
{
    const struct {
        const char* name;
        bool opens;
        QStringList errors;
    } cases[] = {
        {"opened", true, {}},
        {"no browser", false, {"Unable to load browser"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWebLabel l;
        l.setText("www.example.com");
        // Text and address differ, so the test shows that URLAdd is what gets opened.
        l.URLAdd = "http://www.example.com";
        EXPECT_EQ(l.FontColor(), QColor(Qt::blue));
        EXPECT_EQ(l.cursor().shape(), Qt::PointingHandCursor);
        QStringList opened, errors;
        QColor whilePressed;
        // Takes the place of starting a browser; its result decides whether OnErrorLoading is
        // called. The colour is noted inside the call, because afterwards one could not tell when
        // the red had gone.
        l.OpenAction = [&](const QString& a) {
            opened << a;
            whilePressed = l.FontColor();
            return c.opens;
        };
        l.OnErrorLoading = [&](QObject*, const QString& m) { errors << m; };
        QTest::mousePress(&l, Qt::LeftButton);
        EXPECT_EQ(l.FontColor(), QColor(Qt::red));
        QTest::mouseRelease(&l, Qt::LeftButton);
        EXPECT_EQ(whilePressed, QColor(Qt::blue)) << "restored before opening";
        EXPECT_EQ(opened, QStringList({"http://www.example.com"}));
        EXPECT_EQ(errors, c.errors);
    }
}

TEST(WebLabel, HoverOnlyWhenEnabled)
{
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "off");
        TWebLabel l;
        // When off, neither the colour nor OnHover reacts to the enter event; when on, the colour
        // goes back to blue with the leave event.
        l.EnableHover = enabled;
        int hovers = 0;
        l.OnHover = [&](QObject*) { ++hovers; };
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(&l, &enter);
        EXPECT_EQ(l.FontColor(), enabled ? ColorFromBgr(0x808000) : QColor(Qt::blue));
        EXPECT_EQ(hovers, enabled ? 1 : 0);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&l, &leave);
        EXPECT_EQ(l.FontColor(), QColor(Qt::blue));
    }
}

} // namespace
