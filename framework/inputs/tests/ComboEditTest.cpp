/*
 * Drives a combo edit in a real window with mouse and keys and checks when its button handler
 * runs, how width and enabled state shape the button, and which text gets through. The ComboEdit
 * fixture builds a fresh window and control for each of its tests and counts handler calls in
 * clicks; pressClickKey is the keyboard's way to the button. The last test checks the drawn
 * three-dot glyph pixel by pixel, without the fixture.
 */
#include "framework/inputs/TZQCustomComboEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ComboEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(300, 80);
        combo = new TZQComboEdit(window.get());
        combo->setGeometry(10, 10, 200, 21);
        combo->OnButtonClick = [this](QObject* sender) {
            ++clicks;
            lastSender = sender;
        };
        window->show();
        window->activateWindow();
        // Focus and key events depend on the window being active, so a test stops here when it is
        // not.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        combo->setFocus(Qt::TabFocusReason);
    }

    void pressClickKey() { QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier); }

    std::unique_ptr<QWidget> window;
    TZQComboEdit* combo = nullptr;
    int clicks = 0;
    QObject* lastSender = nullptr;
};

TEST_F(ComboEdit, ButtonAndClickKeyCallTheHandlerWithTheComboEdit)
{
    EXPECT_EQ(combo->height(), 21);
    QTest::mouseClick(combo->Button(), Qt::LeftButton);
    pressClickKey();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(lastSender, combo);
    EXPECT_EQ(combo->text(), "") << "the click key types nothing";
}

TEST_F(ComboEdit, ButtonWidthAndEnabledShapeTheButton)
{
    struct Case {
        const char* name;
        int width;
        bool visible;
        bool enabled;
        bool holderShown;
        int shownWidth;
        int clicksByKey;
    } const cases[] = {
        {"the windows' width", 19, true, true, true, 19, 1},
        {"width 1 hides the holder, the key still clicks", 1, true, true, false, 1, 1},
        {"width 0 clicks nothing", 0, true, true, false, 0, 0},
        {"disabled and visible: hidden", 19, true, false, false, 0, 0},
        {"disabled, not visible: keeps its width", 19, false, false, true, 19, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Enabled first, because the case before may have left the button disabled; the case's own
        // state comes last, so that it acts on the width just set.
        combo->SetButtonEnabled(true);
        combo->SetButtonVisible(c.visible);
        combo->SetButtonWidth(c.width);
        combo->SetButtonEnabled(c.enabled);
        EXPECT_EQ(combo->ButtonHolder()->isVisible(), c.holderShown);
        EXPECT_EQ(combo->CurrentButtonWidth(), c.shownWidth);
        // From a width of 2 up, the text keeps clear of the button by 2 more pixels: 19 gives a
        // margin of 21, while 1 and 0 give none.
        EXPECT_EQ(combo->textMargins().right(), c.shownWidth >= 2 ? c.shownWidth + 2 : 0);
        if (c.holderShown) {
            const int frame = combo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            EXPECT_EQ(combo->ButtonHolder()->geometry().right(), combo->width() - 1 - frame);
        }
        clicks = 0;
        pressClickKey();
        EXPECT_EQ(clicks, c.clicksByKey);
    }
}

TEST_F(ComboEdit, WithoutDirectInputOnlyTheButtonChangesTheText)
{
    combo->SetDirectInput(false);
    // Replaces the fixture's counting handler: the text can still be set from code while typing
    // and pasting are refused.
    combo->OnButtonClick = [](QObject* sender) { static_cast<TZQComboEdit*>(sender)->setText("picked"); };
    QTest::keyClicks(combo, "abc");
    EXPECT_EQ(combo->text(), "");
    QApplication::clipboard()->setText("pasted");
    QTest::keyClick(combo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(combo->text(), "");
    pressClickKey();
    EXPECT_EQ(combo->text(), "picked");
    combo->SetDirectInput(true);
    // Puts the cursor at the end without selecting, so that the typed character is appended and
    // does not replace the text.
    combo->end(false);
    QTest::keyClicks(combo, "!");
    EXPECT_EQ(combo->text(), "picked!");
}

TEST_F(ComboEdit, KeyFilterOfTheKindAppliesToo)
{
    combo->SetEditType(etDate);
    combo->clearFocus();
    combo->setFocus(Qt::TabFocusReason);
    // The ten characters of the date get in; the x and the 9 after them do not.
    QTest::keyClicks(combo, "2006/01/31x9");
    EXPECT_EQ(combo->text(), "2006/01/31");
}

TEST_F(ComboEdit, DisablingTheControlDisablesTheButton)
{
    combo->setEnabled(false);
    EXPECT_FALSE(combo->Button()->isEnabled());
    combo->setEnabled(true);
    EXPECT_TRUE(combo->Button()->isEnabled());
}

TEST(EllipsisGlyph, ThreeCentredDots)
{
    struct Case {
        const char* name;
        int buttonWidth;
        int width;
        std::vector<int> dotColumns; // left column of each dot
    } const cases[] = {
        {"button 21", 21, 15, {1, 6, 11}},
        {"button 19", 19, 13, {0, 5, 10}},
        {"narrow button", 14, 8, {0, 3, 6}},
    };
    // The glyph is 6 narrower than its button: 21 gives 15 columns with dots 5 apart, 14 gives 8
    // with dots 3 apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = EllipsisGlyph(c.buttonWidth).toImage();
        ASSERT_EQ(img.width(), c.width);
        ASSERT_EQ(img.height(), 4);
        std::vector<int> starts;
        for (int x = 0; x < img.width(); ++x) {
            const bool black = qAlpha(img.pixel(x, 1)) > 0;
            const bool leftBlack = x > 0 && qAlpha(img.pixel(x - 1, 1)) > 0;
            // A dot starts at a drawn pixel with an empty one, or the image's edge, on its left.
            if (black && !leftBlack) starts.push_back(x);
            EXPECT_EQ(qAlpha(img.pixel(x, 0)), 0);
            EXPECT_EQ(qAlpha(img.pixel(x, 1)), qAlpha(img.pixel(x, 2)));
        }
        EXPECT_EQ(starts, c.dotColumns);
    }
}

} // namespace
