/*
 * Takes a charging period as free text and hands it back in MonthText. Each show refills the list
 * with suggestions made from WorkDate while keeping the text the caller preset. OK stores the
 * trimmed text and accepts; closing rejects and leaves MonthText as it was.
 */
#include "charges/TSelectMonthForm.h"

#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "framework/inputs/InputMethods.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/windows/TZQBaseForm.h"
#include "framework/windows/TZQChild.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSelectMonthForm::TSelectMonthForm(QWidget* parent) : TZQWindow(parent), ZQChild(new TZQChild(this))
{
    setObjectName(QStringLiteral("SelectMonthForm"));
    setWindowTitle(QStringLiteral("物业费用年月输入窗口"));
    setFixedSize(300, 130);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("费用年月"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ZQComboBox1 = new TZQComboBox(this);
    ZQComboBox1->setObjectName(QStringLiteral("ZQComboBox1"));
    ZQComboBox1->setEditable(true);
    // Typed text stays out of the list, which holds the suggestions alone.
    ZQComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Eight characters is exactly the longest suggestion, a month such as "2024年03月".
    ZQComboBox1->lineEdit()->setMaxLength(8);
    ZQComboBox1->setFixedWidth(150);
    row->addStretch();
    row->addWidget(Label1);
    row->addWidget(ZQComboBox1);
    row->addStretch();
    layout->addLayout(row);
    QFrame* panel = AddPanel(this, layout, "Panel1");
    Button_ok = AddButton(panel, "Button_ok", QStringLiteral("确定[F3]"));
    Button_Close = AddButton(panel, "Button_Close", QStringLiteral("关闭[F12]"));
    BindClick(Button_ok, [this](QObject* s) { Button_okClick(s); });
    BindClick(Button_Close, [this](QObject* s) { Button_CloseClick(s); });
}

void TSelectMonthForm::FormCreate()
{
    TFormHandlers own;
    own.KeyDown = [this](QKeyEvent* e) { return FormKeyDown(e); };
    // The working date stays the session's: the suggestions are made from it.
    ConfigureController(*ZQChild);
    ZQChild->Attach(std::move(own));
    ZQComboBox1->SetImeName(ChosenImeName());
    ZQComboBox1->SetFocusColor(DefaultFocusColor);
}

// Only the first ten characters are parsed, so a time after the date does no harm; an unreadable
// or empty date falls back to today. The quarter index is (month - 1) / 3 in whole numbers: March
// gives 0, the first quarter, and April gives 1, the second.
QStringList TSelectMonthForm::Suggestions(const QString& workDate)
{
    QDate d = QDate::fromString(workDate.left(10), Qt::ISODate);
    if (!d.isValid()) d = QDate::currentDate();
    const QString year = QString::number(d.year()).rightJustified(4, u'0');
    static const char* const quarters[] = {"一季度", "二季度", "三季度", "四季度"};
    return {year + QStringLiteral("年") + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')) + QStringLiteral("月"),
            year + QString::fromUtf8(quarters[(d.month() - 1) / 3]), year + QStringLiteral("年度")};
}

void TSelectMonthForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    raise();
    activateWindow();
    // The caller's text stays in the input; the list only offers.
    const QString preset = ZQComboBox1->currentText();
    // Clearing the box also clears its edit text, which is why the preset was saved first.
    ZQComboBox1->clear();
    ZQComboBox1->addItems(Suggestions(WorkDate));
    // Filling an empty combo box selects its first entry and shows it as the text. Dropping the
    // selection and then writing the preset back undoes that, even when the preset is empty.
    ZQComboBox1->setCurrentIndex(-1);
    ZQComboBox1->setEditText(preset);
    ZQComboBox1->setFocus();
}

bool TSelectMonthForm::FormKeyDown(QKeyEvent* event)
{
    // Escape confirms: the OK button is the dialog's cancel button.
    return ClickForKey(event, {{Qt::Key_F3, Button_ok}, {Qt::Key_Escape, Button_ok}, {Qt::Key_F12, Button_Close}});
}

// Blank input keeps the dialog open with the focus back in the box. MonthText is set before
// accept, so it is ready when the modal call returns.
void TSelectMonthForm::Button_okClick(QObject*)
{
    const QString text = ZQComboBox1->currentText().trimmed();
    if (text.isEmpty()) {
        ShowHintBox(QStringLiteral("必须输入费用年月"));
        ZQComboBox1->setFocus();
        return;
    }
    MonthText = text;
    accept();
}

void TSelectMonthForm::Button_CloseClick(QObject*) { reject(); }
