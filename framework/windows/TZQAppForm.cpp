/*
 * Lays a bar of fourteen text buttons over an empty stretching layout that derived windows fill
 * through Body(). Mouse clicks and function keys lead to the same buttons, but only save and close
 * get a handler here; a derived window has to bind the others it uses. The save handler does no
 * more than settle the input being edited, so the saving itself belongs to the derived window.
 */
#include "framework/windows/TZQAppForm.h"

#include "framework/inputs/InputLeave.h"
#include "platform/db/Errors.h"

#include <QKeyEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The bar must have its layout before the first call, since the button is added through
// bar->layout() unchecked. The order of the calls is the order of the buttons from left to right.
QToolButton* addButton(QWidget* bar, const char* name, const QString& caption)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setCursor(Qt::PointingHandCursor);
    bar->layout()->addWidget(b);
    return b;
}

} // namespace

TZQAppForm::TZQAppForm(QWidget* parent) : TZQBaseForm(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    auto* coolLayout = new QVBoxLayout(CoolBar1);
    coolLayout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QWidget(CoolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto* barLayout = new QHBoxLayout(ToolBar1);
    barLayout->setContentsMargins(2, 2, 2, 2);
    barLayout->setSpacing(1);
    coolLayout->addWidget(ToolBar1);
    outer->addWidget(CoolBar1);

    button_add = addButton(ToolBar1, "button_add", QStringLiteral("增加F5"));
    button_edit = addButton(ToolBar1, "button_edit", QStringLiteral("编辑F6"));
    button_delete = addButton(ToolBar1, "button_delete", QStringLiteral("删除F7"));
    button_save = addButton(ToolBar1, "button_save", QStringLiteral("保存F8"));
    button_cancel = addButton(ToolBar1, "button_cancel", QStringLiteral("取消F9"));
    button_find = addButton(ToolBar1, "button_find", QStringLiteral("查找F10"));
    button_print = addButton(ToolBar1, "button_print", QStringLiteral("打印F11"));
    button_close = addButton(ToolBar1, "button_close", QStringLiteral("关闭F12"));
    button_check = addButton(ToolBar1, "button_check", QStringLiteral("确认"));
    button_First = addButton(ToolBar1, "button_First", QStringLiteral("头一条"));
    button_Prior = addButton(ToolBar1, "button_Prior", QStringLiteral("前一条 "));
    button_next = addButton(ToolBar1, "button_next", QStringLiteral("下一条"));
    button_Last = addButton(ToolBar1, "button_Last", QStringLiteral("末一条"));
    Button_Other = addButton(ToolBar1, "Button_Other", QStringLiteral("补充"));
    // The stretch takes the spare width and keeps the buttons packed to the left; a button added
    // to the layout later would land at the far right.
    barLayout->addStretch(1);
    // An explicit hide survives the showing of the parent, so these stay hidden until a derived
    // window makes them visible.
    for (QToolButton* b : {button_First, button_Prior, button_next, button_Last, Button_Other}) b->setVisible(false);

    // Created without a parent: addLayout hands it to the outer layout, and its stretch of 1 gives
    // it the height the bar leaves.
    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(body_, 1);

    // The lambdas call virtual methods, so an override in a derived window runs on the click even
    // though the binding is made in this constructor.
    BindClick(button_save, [this](QObject* s) { button_saveClick(s); });
    BindClick(button_close, [this](QObject* s) { button_closeClick(s); });
}

bool TZQAppForm::FormKeyDown(QKeyEvent* event)
{
    if (ClickForKey(event, {{Qt::Key_F5, button_add},
                            {Qt::Key_F6, button_edit},
                            {Qt::Key_F7, button_delete},
                            {Qt::Key_F8, button_save},
                            {Qt::Key_F9, button_cancel},
                            {Qt::Key_F10, button_find},
                            {Qt::Key_F11, button_print},
                            {Qt::Key_F12, button_close}}))
        return true;
    // The base form sees only the keys that ClickForKey did not take.
    return TZQBaseForm::FormKeyDown(event);
}

void TZQAppForm::button_saveClick(QObject*)
{
    // Leaving the input being edited hands its text to the dataset before a save runs; an
    // input that refuses its text stops the save.
    if (!LeaveInputs(*ToolBar1)) zq::Abort();
}

void TZQAppForm::button_closeClick(QObject*) { close(); }

void TZQAppForm::FormShow()
{
    TZQBaseForm::FormShow();
    // isVisibleTo also holds while the window itself is not on screen yet; a bar that a derived
    // window has hidden leaves the focus where it was.
    if (CoolBar1->isVisibleTo(this)) ToolBar1->setFocus();
}

void TZQAppForm::FormClose() { TZQBaseForm::FormClose(); }
