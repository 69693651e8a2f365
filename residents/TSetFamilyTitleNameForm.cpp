#include "residents/TSetFamilyTitleNameForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/ProgramTitles.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/windows/RowButtons.h"
#include "recordcard/Cp936Limit.h"
#include "residents/FamilyTitles.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

TSetFamilyTitleNameForm::TSetFamilyTitleNameForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SetFamilyTitleNameForm"));
    setWindowTitle(QStringLiteral("标题编辑修改窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(301, 153);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(24, 24, 253, 50);
    ZQEdit1 = new TZQEdit(Panel1);
    ZQEdit1->setObjectName(QStringLiteral("ZQEdit1"));
    ZQEdit1->SetEditType(etString);
    ZQEdit1->setGeometry(38, 15, 177, 20);
    // Nine Chinese characters, as the program name around the title takes them.
    LimitToCp936(ZQEdit1, 18);
    Button_ok = new QPushButton(QStringLiteral("保存"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setAutoDefault(false);
    Button_ok->setGeometry(68, 100, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    Button_Close->setGeometry(158, 100, 75, 25);
    BindClick(Button_ok, [this](QObject*) { Button_okClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
}

void TSetFamilyTitleNameForm::FormCreate()
{
    // The edit keeps its colour when focused.
    ZQEdit1->SetColor(DefaultEditColor);
    ZQEdit1->SetFocusColor(DefaultEditColor);
}

void TSetFamilyTitleNameForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    if (event->spontaneous()) return;
    if (!CurrentTitle.isEmpty()) ZQEdit1->setText(CurrentTitle);
    raise();
    activateWindow();
    ZQEdit1->setFocus(Qt::OtherFocusReason);
}

void TSetFamilyTitleNameForm::keyPressEvent(QKeyEvent* event)
{
    // "保存" is the window's cancel button: Escape saves, it never cancels.
    if (event->key() == Qt::Key_Escape) {
        ClickIfUsable(Button_ok);
        event->accept();
        return;
    }
    TZQWindow::keyPressEvent(event);
}

void TSetFamilyTitleNameForm::Button_okClick()
{
    const QString title = residents::TrimmedTitle(ZQEdit1->text());
    if (title.isEmpty()) {
        ShowHintBox(QStringLiteral("必须输入标题"));
        ZQEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!CurrentTitle.isEmpty()) residents::RenameFamilyModule(title);
    done(1);
}

void TSetFamilyTitleNameForm::Button_CloseClick() { done(2); }
