/*
 * Shows a small fixed dialog with the installed input methods in a pick-only list and leaves the
 * picked text in the combo box for the caller to read. The constructor builds the controls and
 * selects the name chosen so far. OK and a plain Escape both end in accept, the close button in
 * reject; the choice itself is not stored here.
 */
#include "framework/inputs/TSelectImesForm.h"

#include "framework/inputs/Fonts.h"
#include "framework/inputs/InputMethods.h"
#include "framework/inputs/TZQComboBox.h"

#include "core/Globals.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TSelectImesForm::TSelectImesForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectImesForm"));
    setWindowTitle(QStringLiteral("输入法选择窗口"));
    setFont(BaseWindowFont());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QStringLiteral("输入法"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 20, 48, 20);

    ZQComboBox1 = new TZQComboBox(this);
    ZQComboBox1->setObjectName(QStringLiteral("ZQComboBox1"));
    ZQComboBox1->SetEditType(etString);
    ZQComboBox1->setEditable(false);
    ZQComboBox1->setGeometry(68, 18, 240, 22);
    ZQComboBox1->SetColor(DefaultEditColor);
    ZQComboBox1->ColorOnFocus = DefaultFocusColor;
    // The list is what the platform reports, then three empty entries: picking one of
    // those chooses no input method.
    ZQComboBox1->addItems(InstalledInputMethods());
    for (int i = 0; i < 3; ++i) ZQComboBox1->addItem(QString());
    // findText gives -1 for a name that is no longer in the list, and the first entry is then
    // selected. An empty name matches an empty entry, so "none" is shown again as such.
    const int current = ZQComboBox1->findText(ChosenImeName());
    ZQComboBox1->setCurrentIndex(current >= 0 ? current : 0);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(140, 60, 80, 26);
    Button_ok->setDefault(true);
    connect(Button_ok, &QPushButton::clicked, this, &QDialog::accept);

    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(228, 60, 80, 26);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(324, 100);
}

void TSelectImesForm::keyPressEvent(QKeyEvent* event)
{
    // The OK button is also the cancel button: Escape keeps the choice.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button_ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSelectImesForm::showEvent(QShowEvent* event)
{
    // Centres at every show event, within the area free of task bars. An area of 1920 x 1040 at
    // the origin has its centre at (959, 519), the dialog at (161, 49), which gives (798, 470).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
