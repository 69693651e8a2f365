/*
 * Keeps one chosen code, which the subclass stores through Chosen and SetChosen, in step with a
 * column of tick boxes and coloured panels. A click on a box, a click on a panel and SetTicked all
 * end in the box's toggled signal, which runs ticked; that stores the code and has ShowChosen
 * redraw the rows from it.
 */
#include "fees/TFormulaChooser.h"

#include "core/Colors.h"
#include "core/Guarded.h"
#include "fees/FormulaPanels.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kChosen = ColorFromBgr(0x00E7FCD3);
const QColor kOther = ColorFromBgr(0x00DDFFFF);

} // namespace

TFormulaChooser::TFormulaChooser(QWidget* parent, const QList<int>& codes) : TZQWindow(parent)
{
    auto* layout = new QVBoxLayout(this);
    for (int code : codes) {
        auto* row = new QHBoxLayout;
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(code));
        QFrame* panel = MakeFormulaPanel(this, code);
        panel->installEventFilter(this);
        row->addWidget(box);
        row->addWidget(panel, 1);
        layout->addLayout(row);
        choices_.push_back({code, panel, box});
        // toggled, unlike clicked, also fires for setChecked; that is how panel clicks and
        // SetTicked reach ticked.
        connect(box, &QCheckBox::toggled, this, [this, code](bool on) { ticked(code, on); });
    }
    auto* buttons = AddPanel(this, layout, "Panel2");
    Button_ok = AddButton(buttons, "Button_ok", QStringLiteral("确定"));
    Button_Close = AddButton(buttons, "Button_Close", QStringLiteral("关闭"));
    BindClick(Button_ok, [this](QObject* s) { Button_okClick(s); });
    BindClick(Button_Close, [this](QObject*) { reject(); });
}

QFrame* TFormulaChooser::Panel(int code) const
{
    for (const Choice& c : choices_)
        if (c.code == code) return c.panel;
    return nullptr;
}

QCheckBox* TFormulaChooser::CheckBox(int code) const
{
    for (const Choice& c : choices_)
        if (c.code == code) return c.box;
    return nullptr;
}

void TFormulaChooser::SetTicked(int code, bool on)
{
    if (QCheckBox* box = CheckBox(code)) box->setChecked(on);
}

void TFormulaChooser::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    ShowChosen();
}

void TFormulaChooser::ShowChosen()
{
    // The setChecked calls below emit toggled again. With 3 chosen and 5 just ticked, unticking 3
    // would re-enter ticked without this flag.
    updating_ = true;
    for (const Choice& c : choices_) {
        c.box->setChecked(c.code == Chosen());
        SetPanelColour(c.panel, c.code == Chosen() ? kChosen : kOther);
    }
    updating_ = false;
}

void TFormulaChooser::ticked(int code, bool on)
{
    if (updating_) return;
    // Unticking the chosen box leaves 0, so 0 cannot serve as the code of a formula.
    if (on) SetChosen(code);
    else if (Chosen() == code) SetChosen(0);
    ShowChosen();
}

bool TFormulaChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // setChecked(true) cannot untick, so pressing the chosen panel changes nothing. The press
        // still goes on to the base class.
        for (const Choice& c : choices_)
            if (c.panel == watched) c.box->setChecked(true);
    }
    return TZQWindow::eventFilter(watched, event);
}
