#include "framework/windows/TZQChild.h"
#include "framework/windows/ScreenFit.h"

#include "core/DbHelpers.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "core/WindowMessages.h"
#include "framework/inputs/Fonts.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQDBLookupComboBox.h"
#include "framework/inputs/TZQDBLookupListBox.h"
#include "framework/inputs/TZQDBMemo.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQLCustomComboEdit.h"
#include "framework/inputs/TZQLDBComboEdit.h"
#include "framework/inputs/TZQListBox.h"
#include "framework/grids/TZQNDBGrid.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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
bool isDataMemo(const QWidget* w)
{
    return qobject_cast<const TZQDBMemo*>(w) || (isMemo(w) && !w->property("DataField").toString().isEmpty());
}

// Up and Down belong to the grids (the cell being edited in one included) and to the
// memos; in every other control, list boxes and trees too, they move the focus.
bool keepsArrows(const QWidget* w)
{
    if (isMemo(w)) return true;
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<const QTableView*>(w)) return true;
        if (w->isWindow()) break;
    }
    return false;
}

// The language's face and character set, keeping the control's own size where its Tag
// asks so.
QFont sizedFont(const QFont& languageFont, const QWidget* w, bool keepSize)
{
    QFont f = languageFont;
    if (keepSize) f.setPointSizeF(w->font().pointSizeF());
    return f;
}

void setBase(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

// The focus colour, and the colour the input shows without the focus (which it also
// shows now, unless it has the focus).
template <class Input>
void setInputColours(Input* input, const QColor& focus, const QColor& plain)
{
    input->SetFocusColor(focus);
    input->SetColor(plain);
}

// The inner pieces of a control (a combo box's line edit and drop-down list, a calendar's
// table, a combo edit's button label) belong to that control: the controller sets them
// through it, never as controls of their own.
bool isPartOfControl(const QWidget* w, const QWidget* owner)
{
    if (w->property("ZQKind").toString() == QLatin1String("part")) return true;
    for (const QWidget* p = w->parentWidget(); p && p != owner; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QCalendarWidget*>(p) ||
            qobject_cast<const QLineEdit*>(p) || qobject_cast<const QPlainTextEdit*>(p) ||
            qobject_cast<const QTextEdit*>(p) || !p->property("ZQKind").toString().isEmpty())
            return true;
    }
    return false;
}

// The older grid: titles, row indicator, resizable columns, column and row lines and Tab
// between cells; with Tag 100 only whole rows selected, the selection shown also without
// the focus.
void applyOlderGrid(QTableView* grid, int tag, const QColor& colour, const QFont& font)
{
    setBase(grid, colour);
    grid->setProperty("ColorOnFocus", colour);
    grid->viewport()->setCursor(Qt::PointingHandCursor);
    const bool full = tag != 100;
    grid->horizontalHeader()->setVisible(full);
    grid->verticalHeader()->setVisible(full);
    grid->horizontalHeader()->setSectionResizeMode(full ? QHeaderView::Interactive : QHeaderView::Fixed);
    grid->setShowGrid(full);
    grid->setTabKeyNavigation(full);
    grid->setSelectionBehavior(full ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    // Qt shows the selection of an unfocused view already; the inactive colours are made
    // the active ones so that it reads the same.
    if (!full) {
        QPalette p = grid->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
        grid->setPalette(p);
    }
    grid->setFont(font);
    grid->horizontalHeader()->setFont(font);
}

// Rounds halves to the even neighbour, as the placement has always done.
int roundEven(double v) { return int(std::nearbyint(v)); }

} // namespace

TZQChild::TZQChild(QWidget* owner) : QObject(owner), owner_(owner)
{
    if (owner) {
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
    static const std::array<QString, 7> columns = {
        QStringLiteral("ADD_RIGHT"),    QStringLiteral("EDIT_RIGHT"),   QStringLiteral("DELETE_RIGHT"),
        QStringLiteral("BROWSE_RIGHT"), QStringLiteral("PRINT_RIGHT"),  QStringLiteral("VERIFY_RIGHT"),
        QStringLiteral("CURRENCY_RIGHT")};
    return columns;
}

void TZQChild::AddDataSet(zq::Dataset* dataset)
{
    if (dataset && !datasets_.contains(dataset)) datasets_.append(dataset);
}

void TZQChild::RemoveDataSet(zq::Dataset* dataset) { datasets_.removeAll(dataset); }

void TZQChild::AddDataSource(TZQDataSource* source)
{
    if (source && !sources_.contains(source)) sources_.append(source);
}

void TZQChild::addFindDialog(const void* dialog, TSqlType* sqlType, QString* imeName)
{
    for (const FindDialogLink& f : findDialogs_)
        if (f.dialog == dialog) return;
    findDialogs_.push_back({dialog, sqlType, imeName});
}

void TZQChild::RemoveFindDialog(const void* dialog)
{
    std::erase_if(findDialogs_, [dialog](const FindDialogLink& f) { return f.dialog == dialog; });
}

void TZQChild::SetFindDialogImeNames(const QString& name)
{
    for (const FindDialogLink& f : findDialogs_) *f.imeName = name;
}

// ---------------------------------------------------------------- attach and settings

void TZQChild::Attach(TFormHandlers own)
{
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
    for (zq::Dataset* ds : datasets_) {
        ds->SetDatabaseName(DataBaseName);
        if (auto* q = dynamic_cast<TZQQuery*>(ds)) {
            q->SqlType = SqlType;
            q->ColorOnFocus = Color;
        }
    }
    for (const FindDialogLink& f : findDialogs_) *f.sqlType = SqlType;
    for (TZQDataSource* s : sources_) {
        s->BrowseColor = Color;
        s->EditColor = EditColor;
    }
    const QFont languageFont = LanguageFont(Language);
    for (QWidget* w : owner->findChildren<QWidget*>()) {
        if (w->window() != owner || isPartOfControl(w, owner)) continue;
        const int tag = TagOf(w);
        if (auto* tree = qobject_cast<QTreeView*>(w)) {
            setBase(tree, Color);
            tree->setFont(languageFont);
        } else if (auto* grid = qobject_cast<TZQNDBGrid*>(w)) {
            setBase(grid, Color);
            grid->ColorOnFocus = Color;
            grid->viewport()->setCursor(Qt::PointingHandCursor);
            if (grid->Tag != 100) {
                grid->setFont(languageFont);
                grid->horizontalHeader()->setFont(languageFont);
            }
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (tag == 0) label->setFont(languageFont);
        } else if (auto* ldbcombo = qobject_cast<TZQLDBComboEdit*>(w)) {
            setInputColours(ldbcombo, Color, Color);
            ldbcombo->setFont(languageFont);
            ldbcombo->SetButtonFont(languageFont);
        } else if (auto* dbcombo = qobject_cast<TZQDBComboEdit*>(w)) {
            setInputColours(dbcombo, Color, Color);
            dbcombo->setFont(languageFont);
        } else if (auto* dbedit = qobject_cast<TZQDBEdit*>(w)) {
            const QColor c = tag == 3 ? LabelColor : Color;
            setInputColours(dbedit, c, c);
            dbedit->setFont(sizedFont(languageFont, dbedit, tag == 10));
        } else if (qobject_cast<TZQEdit*>(w) || qobject_cast<TZQComboEdit*>(w) || qobject_cast<TZQLComboEdit*>(w)) {
            auto* edit = static_cast<TZQCustomEdit*>(w);
            QColor focus = Color, plain = Color;
            if (tag == 3 && qobject_cast<TZQEdit*>(w)) focus = plain = LabelColor;
            if (tag == 100) {
                focus = ColorOnFocus;
                plain = EditColor;
            }
            setInputColours(edit, focus, plain);
            const QFont f = sizedFont(languageFont, edit, tag == 10);
            edit->setFont(f);
            if (auto* lcombo = qobject_cast<TZQLComboEdit*>(w)) lcombo->SetButtonFont(f);
        } else if (auto* memo = qobject_cast<TZQDBMemo*>(w)) {
            const QColor c = tag == 3 ? LabelColor : Color;
            setInputColours(memo, c, c);
            // A memo designed at its own size and face keeps both.
            if (tag != 10) memo->setFont(languageFont);
        } else if (auto* dbbox = qobject_cast<TZQDBComboBox*>(w)) {
            // Checked before the plain combo box it is built on: the data-aware box has no
            // Tag 100 colours.
            setInputColours(dbbox, Color, Color);
            dbbox->setFont(languageFont);
        } else if (auto* lookup = qobject_cast<TZQDBLookupComboBox*>(w)) {
            setInputColours(lookup, Color, Color);
            lookup->setFont(languageFont);
        } else if (auto* lookupList = qobject_cast<TZQDBLookupListBox*>(w)) {
            setInputColours(lookupList, Color, Color);
            lookupList->setFont(languageFont);
        } else if (auto* combo = qobject_cast<TZQComboBox*>(w)) {
            setInputColours(combo, tag == 100 ? ColorOnFocus : Color, tag == 100 ? EditColor : Color);
            combo->setFont(languageFont);
        } else if (auto* list = qobject_cast<TZQListBox*>(w)) {
            setInputColours(list, tag == 100 ? ColorOnFocus : Color, tag == 100 ? EditColor : Color);
            list->setFont(languageFont);
        } else if (w->inherits("TZQDBGrid")) {
            applyOlderGrid(static_cast<QTableView*>(w), tag, Color, languageFont);
        }
    }
}

// ---------------------------------------------------------------- rights

TUserRights TZQChild::LoadUserRights(const QString& groupName, const QString& programName, const QString& userId)
{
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
    if (row.size() < 7) return rights;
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
    if (rightIndex < 0 || rightIndex >= int(RightColumns().size())) return NoRight;
    const QString value = QueryStringFmt(
        DataBaseName,
        QStringLiteral("SELECT %1 FROM SYS_RIGHT_TABLE WHERE USE_ID = :USER AND COMPOSE_ID = :GROUP"
                       " AND PROGRAM_ID = :PROGRAM")
            .arg(RightColumns()[rightIndex]),
        {{QStringLiteral("USER"), userId}, {QStringLiteral("GROUP"), group}, {QStringLiteral("PROGRAM"), program}});
    return value.trimmed().isEmpty() ? NoRight : value;
}

bool TZQChild::SetUserRight(const QString& userId, int group, const QString& value, int rightIndex, int program)
{
    if (DataBaseName.isEmpty()) {
        ShowHintBox(QStringLiteral("DataBaseName必须有一个值"));
        return false;
    }
    if (rightIndex < 0 || rightIndex >= int(RightColumns().size())) return false;
    const QString column = RightColumns()[rightIndex];
    try {
        // One statement: two workstations giving a user a right nobody stored before would
        // both find no row, and the second insert would collide.
        zq::Database::ByName(DataBaseName)
            .Exec(zq::UpsertSql(QStringLiteral("SYS_RIGHT_TABLE"),
                                {QStringLiteral("USE_ID"), QStringLiteral("COMPOSE_ID"), QStringLiteral("PROGRAM_ID")}, {column}),
                  {{QStringLiteral("USE_ID"), userId},
                   {QStringLiteral("COMPOSE_ID"), group},
                   {QStringLiteral("PROGRAM_ID"), program},
                   {column, value}});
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
    if (handle_) PostWindowMessage(type, 0, handle_);
}

QPoint TZQChild::CentredPosition(const QSize& mainSize, int mainClientWidth, const QSize& windowSize)
{
    int top = roundEven((mainSize.height() - windowSize.height()) / 2.0 + 5);
    if (top > 90) top = 90;
    int left = roundEven((mainClientWidth - windowSize.width()) / 2.0 - 1);
    if (left < 2) left = 2;
    return {left, top};
}

namespace {

// Places a module window on the main window as that is now: centred on it, a window of Tag 10
// at the top left of its work area; then on its screen and below the main window's menu and
// tool bars, never over them (the centred places are those of a large screen). Places are
// those of the window's frame.
void placeOnMainWindow(QWidget* window)
{
    QSize mainSize;
    int clientWidth = 0;
    QRect work;
    if (auto* main = qobject_cast<QWidget*>(ApplicationMainWindow())) {
        mainSize = FrameGeometry(main).size();
        clientWidth = main->width();
        work = ModuleWorkArea(main);
    } else if (QScreen* screen = window->screen()) {
        mainSize = screen->availableGeometry().size();
        clientWidth = mainSize.width();
    }
    if (TagOf(window) == 10)
        MoveFrameTo(window, work.isEmpty() ? QPoint(-4, -4) : work.topLeft());
    else
        MoveFrameTo(window, TZQChild::CentredPosition(mainSize, clientWidth, FrameGeometry(window).size()));
    FitOnScreen(window);
    KeepInWorkArea(window, work);
}

} // namespace

QWidget* TZQChild::ShowCentred(int showMode)
{
    showMode_ = showMode;
    if (!owner_) return nullptr;
    try {
        QWidget* result = owner_;
        post(showMessage_);
        // A window brought forward again (from the list of open windows) keeps its place.
        if (owner_->isVisible()) {
            FitOnScreen(owner_);
            return result;
        }
        if (showMode != 1 && !NotTopShow && !(owner_->windowFlags() & Qt::WindowStaysOnTopHint))
            owner_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        owner_->show();
        placeOnMainWindow(owner_);
        // Until the window manager has framed the window its frame is a guess (the frame of
        // the last window framed, or none): placed once more by the frame it was given.
        WhenFramed(owner_, [window = owner_.data()] { placeOnMainWindow(window); });
        return result;
    } catch (...) {
        post(closeMessage_);
        return nullptr;
    }
}

void TZQChild::placeOverMainWindow()
{
    // Placed before Qt's own centring of a dialog, which then leaves a window that has been
    // moved where it is; placed by its guessed frame now and by its real one once the window
    // manager has settled it. A window shown again may still carry the frame it had when it
    // was hidden, before the window manager has framed it anew: the place waits for a steady
    // frame rather than for the first one.
    CentreOnMainWindow(owner_, ShowTop);
    WhenSettled(owner_, [window = owner_.data(), top = ShowTop] { CentreOnMainWindow(window, top); });
}

void TZQChild::FilterMessage(TSystemCommand command)
{
    if (RestoreTop != 0 && command == TSystemCommand::Restore && owner_) owner_->move(owner_->x(), RestoreTop);
    if (RestoreTop == 0 && !handle_) return;
    switch (command) {
    case TSystemCommand::Maximize:
    case TSystemCommand::Restore:
        post(showMessage_);
        break;
    case TSystemCommand::Minimize:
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
    if (watched == owner_) {
        switch (event->type()) {
        case QEvent::Close:
            if (!closeGuard()) {
                event->ignore();
                return true;
            }
            return false;
        case QEvent::Show:
            if (!shownOnce_) {
                shownOnce_ = true;
                if (own_.Show) Guarded(owner_, own_.Show);
            }
            if (CentredOnMainWindow && !placedThisShow_) {
                placedThisShow_ = true;
                placeOverMainWindow();
            }
            return false;
        case QEvent::Hide:
            placedThisShow_ = false;
            return false;
        case QEvent::DeferredDelete:
            RunDestroy();
            return false;
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* receiver = static_cast<QWidget*>(watched);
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

bool TZQChild::moveFocus(bool next)
{
    return moveFocusFrom(QApplication::focusWidget(), next);
}

bool TZQChild::moveFocusFrom(QWidget* from, bool next)
{
    if (!from || from->window() != owner_) from = owner_;
    QWidget* w = from;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return true;
        if (w->window() == owner_ && w != owner_ && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(owner_) && !w->focusProxy()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            // An input whose text is refused keeps the focus, and has told the clerk why.
            return !(from != owner_ && w != from && QApplication::focusWidget() == from);
        }
    }
}

bool TZQChild::handleKey(QWidget* receiver, QKeyEvent* event)
{
    const bool moving = EnterMove && Options != 0;
    QWidget* active = QApplication::focusWidget();
    if (!active || active->window() != owner_) active = receiver;
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Alt+Down is the combo edits' key for their button, no move.
    const bool arrow = !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    // An Enter the input's select handler answered is done with here. The handler may have
    // shown a window whose controller put its filter in front of this one meanwhile; the
    // application would then bring the same key to this filter again.
    bool answered = false;
    // An Enter whose move an input refused is spent on that refusal: it does not go on to
    // the window's default button as well.
    bool refused = false;
    if (moving && ((key == Qt::Key_Down && arrow && (Options & moUpDn)) || (enter && (Options & moEnter)))) {
        bool handled = false;
        bool moved = false;
        if (key == Qt::Key_Down) {
            handled = keepsArrows(active);
        } else if (auto* edit = qobject_cast<TZQCustomEdit*>(active)) {
            if (edit->OnSelect) {
                QPointer<QWidget> input(edit);
                handled = edit->Select();
                answered = true;
                // The handler may have shown a list or a calendar: when it closed, the focus
                // went back to the window or to no one, not to this input, and the activation
                // may still be on its way to the closed one. The move starts from the input all
                // the same, and the window asks for the keys again, so that what is typed next
                // goes to the next input.
                if (owner_ && owner_->isVisible()) owner_->activateWindow();
                if (!handled && input && owner_) {
                    refused = !moveFocusFrom(input, true);
                    moved = true;
                }
            }
        }
        if (!handled && !moved && !isDataMemo(active)) refused = !moveFocus(true);
    } else if (moving && key == Qt::Key_Up && arrow && (Options & moUpDn)) {
        if (!keepsArrows(active)) moveFocus(false);
    }
    QPointer<QObject> alive(receiver);
    bool consumed = false;
    if (own_.KeyDown) Guarded(owner_, [&] { consumed = own_.KeyDown(event); });
    if (!consumed && alive && own_.KeyPress && !event->text().isEmpty())
        Guarded(owner_, [&] { own_.KeyPress(event); });
    return consumed || !alive || answered || (refused && enter);
}

bool TZQChild::closeGuard()
{
    for (zq::Dataset* ds : datasets_) {
        if (ds->Tag == 0 && ds->Editing()) {
            ShowHintBox(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
            return false;
        }
    }
    bool canClose = true;
    if (own_.CloseQuery && !Guarded(owner_, [&] { own_.CloseQuery(canClose); })) canClose = false;
    if (!canClose) return false;
    post(closeMessage_);
    handle_ = nullptr;
    return true;
}

void TZQChild::RunDestroy()
{
    if (destroyed_) return;
    destroyed_ = true;
    for (zq::Dataset* ds : datasets_) ds->Close();
    if (owner_) {
        // A failing layout save must not keep the window from going.
        for (TZQNDBGrid* grid : owner_->findChildren<TZQNDBGrid*>())
            Guarded(owner_, [grid] { grid->SaveGridLayout(); });
    }
    if (own_.Destroy) own_.Destroy();
}
