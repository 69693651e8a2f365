/*
 * Controls one owner window: it spreads colours, fonts and database settings, reads and writes
 * user rights, places the window and posts its show, hide and close messages. Settings, datasets
 * and data sources should be in place before Attach, which applies them and installs the event
 * filters. From then on eventFilter leads closing to closeGuard, keys to handleKey and deletion to
 * RunDestroy. The posts go to handle_, which Attach sets and a passed close guard clears.
 */
#include "framework/TZQChild.h"

#include "core/DbHelpers.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "core/WindowMessages.h"
#include "framework/Fonts.h"
#include "framework/TZQComboBox.h"
#include "framework/TZQCustomComboEdit.h"
#include "framework/TZQDBComboEdit.h"
#include "framework/TZQDBEdit.h"
#include "framework/TZQEdit.h"
#include "framework/TZQNDBGrid.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>

#include <cmath>
#include <stdexcept>

namespace {

const QString NoRight = QStringLiteral("否");
const QString Granted = QStringLiteral("是");

bool isMemo(const QWidget* w) { return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w); }

// A memo bound to a field: Enter belongs to its text.
bool isDataMemo(const QWidget* w) { return isMemo(w) && !w->property("DataField").toString().isEmpty(); }

bool isGrid(const QWidget* w)
{
    return qobject_cast<const QTableView*>(w) != nullptr;
}

// The system's fonts keep a control's size where its Tag asks so.
void setLanguageFont(QWidget* w, const QString& language, bool keepSize)
{
    QFont f = LanguageFont(language);
    if (keepSize) f.setPointSizeF(w->font().pointSizeF());
    w->setFont(f);
}

void setBase(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

// Rounds halves to the even neighbour, as the placement has always done.
int roundEven(double v) { return int(std::nearbyint(v)); }

} // namespace

TZQChild::TZQChild(QWidget* owner) : QObject(owner), owner_(owner)
{
    if (owner) {
        // The base constructor has already made this object a child of the owner, so the search
        // finds it too and it has to be left out of the comparison.
        for (TZQChild* other : owner->findChildren<TZQChild*>(Qt::FindDirectChildrenOnly))
            if (other != this) throw std::logic_error("TZQChild控件只能有一个");
    }
    setObjectName(QStringLiteral("ZQChild"));
}

TZQChild::~TZQChild()
{
    if (attached_) qApp->removeEventFilter(this);
}

const std::array<QString, 7>& TZQChild::RightColumns()
{
    // The position in this list is the rightIndex of GetUserRight and SetUserRight, from 0 for
    // ADD_RIGHT to 6 for CURRENCY_RIGHT. Changing the order changes which column their callers
    // reach.
    static const std::array<QString, 7> columns = {
        QStringLiteral("ADD_RIGHT"),    QStringLiteral("EDIT_RIGHT"),   QStringLiteral("DELETE_RIGHT"),
        QStringLiteral("BROWSE_RIGHT"), QStringLiteral("PRINT_RIGHT"),  QStringLiteral("VERIFY_RIGHT"),
        QStringLiteral("CURRENCY_RIGHT")};
    return columns;
}

void TZQChild::AddDataSet(zq::Dataset* dataset)
{
    // Null and repeated datasets are dropped, because the later loops call the entries without a
    // check.
    if (dataset && !datasets_.contains(dataset)) datasets_.append(dataset);
}

// The closing steps still use the listed datasets, so one that is destroyed before the window has
// to be taken out first.
void TZQChild::RemoveDataSet(zq::Dataset* dataset) { datasets_.removeAll(dataset); }

void TZQChild::AddDataSource(TZQDataSource* source)
{
    if (source && !sources_.contains(source)) sources_.append(source);
}

// ---------------------------------------------------------------- attach and settings

void TZQChild::Attach(TFormHandlers own)
{
    // A second call does nothing, and the handlers passed with it are dropped.
    if (attached_ || !owner_) return;
    attached_ = true;
    hideMessage_ = RegisterWindowMessage(QStringLiteral("TZQHideFormMessage"));
    showMessage_ = RegisterWindowMessage(QStringLiteral("TZQShowFormMessage"));
    closeMessage_ = RegisterWindowMessage(QStringLiteral("TZQCloseFormMessage"));
    handle_ = owner_;
    own_ = std::move(own);
    owner_->installEventFilter(this);
    // The window sees keys before its controls: the application filter stands in for
    // the key preview, since Qt delivers keys to the focused control first.
    qApp->installEventFilter(this);
    ApplySettings(owner_);
}

void TZQChild::ApplySettings(QWidget* owner)
{
    if (!owner) return;
    // Datasets and sources added after this loop has run keep their own settings until
    // ApplySettings is called again.
    for (zq::Dataset* ds : datasets_) {
        ds->SetDatabaseName(DataBaseName);
        if (auto* q = dynamic_cast<TZQQuery*>(ds)) {
            q->SqlType = SqlType;
            q->ColorOnFocus = Color;
        }
    }
    for (TZQDataSource* s : sources_) {
        s->BrowseColor = Color;
        s->EditColor = EditColor;
    }
    // The search covers nested controls as well, and the first matching type decides the
    // treatment, so the order of the tests matters. The Tag picks exceptions: 3 takes the label
    // colour, 10 keeps the font size, and 100 means separate edit colours or, on a grid, untouched
    // fonts.
    for (QWidget* w : owner->findChildren<QWidget*>()) {
        const int tag = TagOf(w);
        if (auto* tree = qobject_cast<QTreeView*>(w)) {
            setBase(tree, Color);
            setLanguageFont(tree, Language, false);
        } else if (isGrid(w)) {
            auto* grid = static_cast<QTableView*>(w);
            setBase(grid, Color);
            grid->setProperty("ColorOnFocus", Color);
            int gridTag = tag;
            if (auto* own = qobject_cast<TZQNDBGrid*>(w)) {
                own->ColorOnFocus = Color;
                // The own grid carries its Tag as a member, which takes precedence over the one
                // read from the widget.
                gridTag = own->Tag;
            }
            grid->viewport()->setCursor(Qt::PointingHandCursor);
            if (gridTag != 100) {
                setLanguageFont(grid, Language, false);
                grid->horizontalHeader()->setFont(LanguageFont(Language));
            }
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (tag == 0) setLanguageFont(label, Language, false);
        } else if (auto* dbcombo = qobject_cast<TZQDBComboEdit*>(w)) {
            dbcombo->ColorOnFocus = Color;
            dbcombo->SetColor(Color);
            setLanguageFont(dbcombo, Language, false);
        } else if (auto* dbedit = qobject_cast<TZQDBEdit*>(w)) {
            const QColor c = tag == 3 ? LabelColor : Color;
            dbedit->ColorOnFocus = c;
            dbedit->SetColor(c);
            setLanguageFont(dbedit, Language, tag == 10);
        } else if (auto* edit = qobject_cast<TZQCustomEdit*>(w)) {
            // The own edits and combo edits.
            QColor focus = Color, plain = Color;
            if (tag == 3 && qobject_cast<TZQEdit*>(w)) focus = plain = LabelColor;
            // With Tag 100 the edit shows EditColor at rest and ColorOnFocus when entered. With
            // other tags both colours are the same, so entering makes no visible change.
            if (tag == 100) {
                focus = ColorOnFocus;
                plain = EditColor;
            }
            edit->ColorOnFocus = focus;
            edit->SetColor(plain);
            setLanguageFont(edit, Language, tag == 10);
        } else if (auto* combo = qobject_cast<TZQComboBox*>(w)) {
            combo->ColorOnFocus = tag == 100 ? ColorOnFocus : Color;
            combo->SetColor(tag == 100 ? EditColor : Color);
            setLanguageFont(combo, Language, false);
        }
    }
}

// ---------------------------------------------------------------- rights

TUserRights TZQChild::LoadUserRights(const QString& groupName, const QString& programName, const QString& userId)
{
    // Three lookups build on each other: group name to id, program name to id within that group,
    // then the user's row for both ids. Loaded is set only after that row was read, so a caller
    // can tell a user without a row from one whose rights are all refused.
    TUserRights rights;
    const auto group = QueryRowArrayFmt(
        DataBaseName, QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = :NAME"),
        {{QStringLiteral("NAME"), groupName}});
    if (group.empty() || group[0].isNull()) {
        ShowHintBox(groupName + QStringLiteral("程序组找不到"));
        return rights;
    }
    const qint64 groupId = group[0].toInt();
    const auto program = QueryRowArrayFmt(
        DataBaseName,
        QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = :NAME AND COMPOSE_ID = :GROUP"),
        {{QStringLiteral("NAME"), programName}, {QStringLiteral("GROUP"), groupId}});
    if (program.empty() || program[0].isNull()) {
        ShowHintBox(programName + QStringLiteral("程序找不到"));
        return rights;
    }
    const auto row = QueryRowArrayFmt(
        DataBaseName,
        QStringLiteral("SELECT ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT,"
                       " CURRENCY_RIGHT FROM SYS_RIGHT_TABLE"
                       " WHERE COMPOSE_ID = :GROUP AND PROGRAM_ID = :PROGRAM AND USE_ID = :USER"),
        {{QStringLiteral("GROUP"), groupId},
         {QStringLiteral("PROGRAM"), program[0].toInt()},
         {QStringLiteral("USER"), userId}});
    // A user without a row ends here without a message, unlike a missing group or program.
    if (row.size() < 7) return rights;
    // Only the exact text 是 grants a right. The indexes follow the column order of the SELECT
    // above, so both have to change together.
    auto on = [&row](int i) { return row[i].toString() == Granted; };
    rights.Add = on(0);
    rights.Edit = on(1);
    rights.Delete = on(2);
    rights.Browse = on(3);
    rights.Print = on(4);
    rights.Verify = on(5);
    rights.Currency = on(6);
    rights.Loaded = true;
    return rights;
}

QString TZQChild::GetUserRight(const QString& userId, int group, int rightIndex, int program)
{
    // An index outside 0 to 6 counts as no right. The check also keeps the column name put into
    // the SQL text within the fixed list, since a parameter can stand for a value but not for a
    // column name.
    if (rightIndex < 0 || rightIndex >= int(RightColumns().size())) return NoRight;
    const QString value = QueryStringFmt(
        DataBaseName,
        QStringLiteral("SELECT %1 FROM SYS_RIGHT_TABLE WHERE USE_ID = :USER AND COMPOSE_ID = :GROUP"
                       " AND PROGRAM_ID = :PROGRAM")
            .arg(RightColumns()[rightIndex]),
        {{QStringLiteral("USER"), userId}, {QStringLiteral("GROUP"), group}, {QStringLiteral("PROGRAM"), program}});
    // A missing row or a blank column reads as 否, while other values come back untrimmed, just as
    // stored.
    return value.trimmed().isEmpty() ? NoRight : value;
}

bool TZQChild::SetUserRight(const QString& userId, int group, const QString& value, int rightIndex, int program)
{
    if (DataBaseName.isEmpty()) {
        ShowHintBox(QStringLiteral("DataBaseName必须有一个值"));
        return false;
    }
    // An index out of range fails without a hint; only the missing database name above is reported
    // to the user.
    if (rightIndex < 0 || rightIndex >= int(RightColumns().size())) return false;
    const QString column = RightColumns()[rightIndex];
    const zq::Params keys = {
        {QStringLiteral("USER"), userId}, {QStringLiteral("GROUP"), group}, {QStringLiteral("PROGRAM"), program}};
    try {
        zq::Database& db = zq::Database::ByName(DataBaseName);
        // The count and the write share one transaction. An exception from either skips the commit
        // and ends in the handler below, which returns false.
        zq::Transaction t(db);
        const qint64 rows =
            db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = :USER"
                                          " AND COMPOSE_ID = :GROUP AND PROGRAM_ID = :PROGRAM"),
                           keys)
                .toInt();
        // The count query knows only the three keys, so VALUE is added to a copy of them for the
        // write.
        zq::Params params = keys;
        params.ParamByName(QStringLiteral("VALUE")).SetAsString(value);
        // An existing row has just this one column changed. A new row names the keys and this
        // column, so the other rights get the table's defaults.
        if (rows > 0)
            db.Exec(QStringLiteral("UPDATE SYS_RIGHT_TABLE SET %1 = :VALUE WHERE USE_ID = :USER"
                                   " AND COMPOSE_ID = :GROUP AND PROGRAM_ID = :PROGRAM")
                        .arg(column),
                    params);
        else
            db.Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, %1)"
                                   " VALUES (:USER, :GROUP, :PROGRAM, :VALUE)")
                        .arg(column),
                    params);
        t.commit();
        return true;
    } catch (const std::exception&) {
        // The caller decides what a failed write means to the user; the users window
        // must not show a box state the table does not hold.
        return false;
    }
}

// ---------------------------------------------------------------- messages and placement

void TZQChild::post(int type)
{
    // Does nothing before Attach and after a passed close guard, as handle_ is null then.
    if (handle_) PostWindowMessage(type, 0, handle_);
}

// Centres with a small offset, with the top held to at most 90 and the left to at least 2. A main
// window 768 high with a client width of 1000 and a window of 800 by 600 give top 84 + 5 = 89 and
// left 100 - 1 = 99. At a main height of 1080 the top would be 245 and becomes 90.
QPoint TZQChild::CentredPosition(const QSize& mainSize, int mainClientWidth, const QSize& windowSize)
{
    int top = roundEven((mainSize.height() - windowSize.height()) / 2.0 + 5);
    if (top > 90) top = 90;
    int left = roundEven((mainClientWidth - windowSize.width()) / 2.0 - 1);
    if (left < 2) left = 2;
    return {left, top};
}

QWidget* TZQChild::ShowCentred(int showMode)
{
    showMode_ = showMode;
    if (!owner_) return nullptr;
    try {
        QSize mainSize;
        int clientWidth = 0;
        if (auto* main = qobject_cast<QWidget*>(ApplicationMainWindow())) {
            mainSize = main->frameGeometry().size();
            // The width is taken without the frame, while the height above includes it, as
            // CentredPosition expects two separate measures.
            clientWidth = main->width();
        } else if (QScreen* screen = owner_->screen()) {
            mainSize = screen->availableGeometry().size();
            clientWidth = mainSize.width();
        }
        const QPoint at = CentredPosition(mainSize, clientWidth, owner_->frameGeometry().size());
        QWidget* result = owner_;
        post(showMessage_);
        if (!owner_->isVisible()) {
            // Changing a window flag hides a visible window in Qt, so the flag is set only while
            // the window is still hidden and show follows. Mode 1 and NotTopShow both leave it
            // out.
            if (showMode != 1 && !NotTopShow && !(owner_->windowFlags() & Qt::WindowStaysOnTopHint))
                owner_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            owner_->show();
        }
        // Tag 10 puts the window just beyond the top left corner instead of centring it.
        if (TagOf(owner_) == 10)
            owner_->move(-4, -4);
        else
            owner_->move(at);
        return result;
    } catch (...) {
        // The show message may already be posted when something throws, so the close message
        // follows to take it back.
        post(closeMessage_);
        return nullptr;
    }
}

void TZQChild::FilterMessage(TSystemCommand command)
{
    // A RestoreTop other than 0 sets the vertical position on restoring and leaves the horizontal
    // one alone.
    if (RestoreTop != 0 && command == TSystemCommand::Restore && owner_) owner_->move(owner_->x(), RestoreTop);
    if (RestoreTop == 0 && !handle_) return;
    switch (command) {
    case TSystemCommand::Maximize:
    case TSystemCommand::Restore:
        post(showMessage_);
        break;
    case TSystemCommand::Minimize:
        // Minimizing brings back the main window's toolbars and its MainPanel, but only for
        // windows that ask for it through MainMenuChange.
        if (MainMenuChange) {
            if (auto* main = qobject_cast<QWidget*>(ApplicationMainWindow())) {
                for (QToolBar* bar : main->findChildren<QToolBar*>()) bar->setVisible(true);
                for (QWidget* w : main->findChildren<QWidget*>())
                    if (w->inherits("TCoolBar")) w->setVisible(true);
                if (auto* panel = main->findChild<QWidget*>(QStringLiteral("MainPanel"))) panel->setVisible(true);
            }
        }
        post(hideMessage_);
        break;
    }
}

// ---------------------------------------------------------------- events

bool TZQChild::eventFilter(QObject* watched, QEvent* event)
{
    if (!owner_) return false;
    // The owner is watched by its own filter and by the application's, so one event can arrive
    // here twice. The flags shownOnce_ and destroyed_ make the show and destroy work run once.
    if (watched == owner_) {
        switch (event->type()) {
        case QEvent::Close:
            if (!closeGuard()) {
                // Returning true keeps the event from the window's closeEvent, so a refused close
                // never reaches FormClose and the window stays open.
                event->ignore();
                return true;
            }
            return false;
        case QEvent::Show:
            if (!shownOnce_) {
                shownOnce_ = true;
                if (own_.Show) Guarded(owner_, own_.Show);
            }
            return false;
        case QEvent::DeferredDelete:
            // The controls still exist at this point, which RunDestroy needs for saving the grid
            // layouts.
            RunDestroy();
            return false;
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* receiver = static_cast<QWidget*>(watched);
        // The application filter sees the keys of other windows too; these pass through untouched.
        if (receiver->window() != owner_) return false;
        // A key travels up from the focused control to its parents; the window looks at it
        // once, when it arrives.
        QWidget* focus = QApplication::focusWidget();
        const bool first = focus && focus->window() == owner_ ? receiver == focus : receiver == owner_;
        if (!first) return false;
        return handleKey(receiver, static_cast<QKeyEvent*>(event));
    }
    return false;
}

void TZQChild::moveFocus(bool next)
{
    QWidget* from = QApplication::focusWidget();
    if (!from || from->window() != owner_) from = owner_;
    QWidget* w = from;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        // The focus chain is a ring, so coming back to the start means that no other control can
        // take the focus.
        if (!w || w == from) return;
        if (w->window() == owner_ && w != owner_ && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(owner_) && !w->focusProxy()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// Moves the focus first and then runs the window's handlers. The key still goes on to the receiver
// unless the KeyDown handler consumed it, so moving the focus does not use it up.
bool TZQChild::handleKey(QWidget* receiver, QKeyEvent* event)
{
    const bool moving = EnterMove && Options != 0;
    QWidget* active = QApplication::focusWidget();
    if (!active || active->window() != owner_) active = receiver;
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (moving && ((key == Qt::Key_Down && (Options & moUpDn)) || (enter && (Options & moEnter)))) {
        bool handled = false;
        if (key == Qt::Key_Down) {
            // Grids, item views and memos need Down for their own rows or lines, so the focus
            // stays there.
            handled = isGrid(active) || qobject_cast<QAbstractItemView*>(active) || isMemo(active);
        } else if (auto* edit = qobject_cast<TZQCustomEdit*>(active)) {
            // Enter in an edit with OnSelect runs the selection first; when Select returns true
            // the focus stays in the edit.
            if (edit->OnSelect) handled = edit->Select();
        }
        if (!handled && !isDataMemo(active)) moveFocus(true);
    } else if (moving && key == Qt::Key_Up && (Options & moUpDn)) {
        if (!qobject_cast<QAbstractItemView*>(active) && !isMemo(active)) moveFocus(false);
    }
    // A handler may close the window or delete the control. The key then counts as consumed, so
    // that Qt does not deliver it to an object that is gone.
    QPointer<QObject> alive(receiver);
    bool consumed = false;
    if (own_.KeyDown) Guarded(owner_, [&] { consumed = own_.KeyDown(event); });
    // Keys without text, such as the arrows, reach KeyDown but not KeyPress.
    if (!consumed && alive && own_.KeyPress && !event->text().isEmpty())
        Guarded(owner_, [&] { own_.KeyPress(event); });
    return consumed || !alive;
}

bool TZQChild::closeGuard()
{
    for (zq::Dataset* ds : datasets_) {
        // Only datasets with Tag 0 block the close; another Tag lets the window go even during an
        // edit.
        if (ds->Tag == 0 && ds->Editing()) {
            ShowHintBox(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
            return false;
        }
    }
    bool canClose = true;
    // If Guarded reports that the query did not run through, the close is refused as well.
    if (own_.CloseQuery && !Guarded(owner_, [&] { own_.CloseQuery(canClose); })) canClose = false;
    if (!canClose) return false;
    post(closeMessage_);
    // With the handle cleared a repeated pass through the guard posts no second close message.
    handle_ = nullptr;
    return true;
}

void TZQChild::RunDestroy()
{
    if (destroyed_) return;
    // Set before the work starts, so a call that comes in during the steps below returns at once.
    destroyed_ = true;
    for (zq::Dataset* ds : datasets_) ds->Close();
    if (owner_) {
        // A failing layout save must not keep the window from going.
        for (TZQNDBGrid* grid : owner_->findChildren<TZQNDBGrid*>())
            Guarded(owner_, [grid] { grid->SaveGridLayout(); });
    }
    // The window's own handler runs last, when the datasets are closed and the layouts have been
    // saved.
    if (own_.Destroy) own_.Destroy();
}
