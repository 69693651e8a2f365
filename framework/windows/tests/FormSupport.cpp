#include "framework/windows/tests/FormSupport.h"

#include "core/Globals.h"
#include "framework/inputs/Fonts.h"
#include "platform/db/Database.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QTest>

namespace formtest {

namespace {

// Only these messages are recorded by the stub; another registered message is consumed without a
// trace.
const QStringList Names = {QStringLiteral("TZQHideFormMessage"), QStringLiteral("TZQShowFormMessage"),
                           QStringLiteral("TZQCloseFormMessage")};

} // namespace

MainWindowStub::MainWindowStub()
{
    resize(1024, 768);
    SetApplicationMainWindow(this);
}

// Withdraws the registration, so the main window setting does not outlive the widget. It clears
// the setting whoever holds it, so two stubs should not overlap.
MainWindowStub::~MainWindowStub() { SetApplicationMainWindow(nullptr); }

bool MainWindowStub::event(QEvent* e)
{
    if (auto* m = dynamic_cast<TWindowMessageEvent*>(e)) {
        // The event carries only a number, so each known name is looked up again and the one whose
        // number equals the event type is recorded.
        for (const QString& name : Names)
            if (RegisterWindowMessage(name) == int(e->type())) seen_.push_back({name, m->LParam.data()});
        return true;
    }
    return QWidget::event(e);
}

const std::vector<MainWindowStub::Seen>& MainWindowStub::Delivered()
{
    // Delivers what is queued for this widget without running an event loop. The list grows for
    // the stub's whole life and is not cleared by reading it.
    QCoreApplication::sendPostedEvents(this);
    return seen_;
}

int MainWindowStub::Count(const QString& name)
{
    int n = 0;
    for (const Seen& s : Delivered()) n += s.name == name;
    return n;
}

void AddProgram(zq::Database& db, const char* rights)
{
    db.Exec(QStringLiteral("INSERT INTO SYS_COMPOSE_TABLE (COMPOSE_ID, COMPOSE_NAME) VALUES (900, :N)"),
            {{QStringLiteral("N"), TestGroup}});
    db.Exec(QStringLiteral("INSERT INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME) VALUES (900, 1, :N)"),
            {{QStringLiteral("N"), TestProgram}});
    // Without a rights string the program exists but the user has no rights row, which differs
    // from a row full of refusals.
    if (!rights) return;
    // Reads positions 0 to 6, so the string needs seven characters; anything but 'Y' becomes a
    // refusal. "YNNYNNN" grants adding and browsing only.
    auto yes = [rights](int i) { return QString(rights[i] == 'Y' ? QStringLiteral("是") : QStringLiteral("否")); };
    db.Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT,"
                           " DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT)"
                           " VALUES (:U, 900, 1, :A, :E, :D, :B, :P, :V, :C)"),
            {{QStringLiteral("U"), CurrentUserId},
             {QStringLiteral("A"), yes(0)},
             {QStringLiteral("E"), yes(1)},
             {QStringLiteral("D"), yes(2)},
             {QStringLiteral("B"), yes(3)},
             {QStringLiteral("P"), yes(4)},
             {QStringLiteral("V"), yes(5)},
             {QStringLiteral("C"), yes(6)}});
}

bool ShowActive(QWidget* window)
{
    if (!window->isVisible()) window->show();
    // Activation is only a request to the window system, hence the wait below; false means it did
    // not arrive before the wait ran out.
    window->activateWindow();
    // A window owned by an active one counts as active to QWindow before its own activation
    // arrives; the focus moves only then.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window->window(); });
}

void Press(QWidget* window, int key, Qt::KeyboardModifiers modifiers)
{
    // The focus may lie in another window or nowhere; the key then goes to the window itself.
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && focus->window() == window ? focus : window;
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // The character travels as the event's text with an unknown key code, so Chinese
        // characters, which have no key, can be typed too. The event goes straight to the widget,
        // whether or not it has the focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

QString ShotPath(const QString& name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // Succeeds as well when the folder already exists, so callers can save to the path at once.
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

QStringList CutCaptions(const QWidget* window)
{
    QStringList cut;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // A wrapping label may rightly be narrower than its one-line text, and a hidden one shows
        // nobody a cut caption.
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()) continue;
        const int needed = label->sizeHint().width();
        if (label->width() < needed)
            cut << QStringLiteral("%1: %2 < %3").arg(label->text()).arg(label->width()).arg(needed);
    }
    for (const QTableView* grid : window->findChildren<QTableView*>()) {
        const QHeaderView* header = grid->horizontalHeader();
        if (!grid->isVisible() || !grid->model() || header->isHidden()) continue;
        // The header keeps this margin on both sides of the text. A caption 60 pixels wide with a
        // margin of 4 needs 68, so a section of 64 is reported as "64 < 68".
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) <= 0) continue;
            const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
            const int needed = header->fontMetrics().horizontalAdvance(caption) + margins;
            if (header->sectionSize(c) < needed)
                cut << QStringLiteral("%1 (%2): %3 < %4").arg(caption).arg(c).arg(header->sectionSize(c)).arg(needed);
        }
    }
    return cut;
}

// The old font is copied in the initializer, before the body changes the application font; the
// destructor depends on that order.
ProgramTypeface::ProgramTypeface() : before_(QApplication::font()) { UseOneTypeface(); }

ProgramTypeface::~ProgramTypeface() { QApplication::setFont(before_); }

} // namespace formtest
