/*
 * Builds one framed panel of label widgets for each charge and wear formula and shows those a
 * given code selects. The constructor makes all panels once, hidden; ShowFormula then only colours
 * and toggles them. The object name "Panel<code>" is the sole link between a panel and its number:
 * ShowFormula, Panel and ShownCodes all read it, so a renamed panel can no longer be found or
 * matched.
 */
#include "fees/FormulaPanels.h"

#include "fees/ChargeCalculation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* Text(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A numerator over a line over a denominator.
QWidget* Fraction(QWidget* parent, const QString& numerator, const QString& denominator)
{
    auto* w = new QWidget(parent);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(Text(w, numerator));
    auto* line = new QFrame(w);
    line->setFrameShape(QFrame::HLine);
    v->addWidget(line);
    v->addWidget(Text(w, denominator));
    return w;
}

// Adds one line of a formula, its parts from left to right. The panel must already have a
// QVBoxLayout, since the cast is unchecked; the closing stretch keeps the parts together at the
// left.
void Row(QFrame* panel, std::initializer_list<QWidget*> parts)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    for (QWidget* p : parts) row->addWidget(p);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(panel->layout())->addLayout(row);
}

} // namespace

void SetPanelColour(QWidget* panel, const QColor& colour)
{
    // A child widget does not paint its own Window colour unless auto-fill is on, so the palette
    // alone would change nothing.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, colour);
    panel->setPalette(p);
}

QFrame* MakeFormulaPanel(QWidget* parent, int code)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("Panel%1").arg(code));
    panel->setFrameShape(QFrame::StyledPanel);
    // Installs itself as the panel's layout, which Row fetches again through panel->layout().
    new QVBoxLayout(panel);
    auto line = [&](const char* text) { Row(panel, {Text(panel, QString::fromUtf8(text))}); };
    switch (code) {
    case 101: line("用户收费 = 用量 × 单价"); break;
    case 102: line("用户收费 = (分摊耗损 + 用量)×单价"); break;
    case 103:
        Row(panel, {Text(panel, QStringLiteral("用户收费 = ")), Text(panel, QStringLiteral("总表用量 ×")),
                    Text(panel, QStringLiteral("(")), Fraction(panel, QStringLiteral("1"), QStringLiteral("总表用户数和")),
                    Text(panel, QStringLiteral(")×单价"))});
        break;
    case 106: line("按用量分段定价"); break;
    case 107: line("用户收费 = 建筑面积 × 单价"); break;
    case 108: line("用户收费 = 套内面积 × 单价"); break;
    case 201:
        line("分摊耗损 = 用量 × 分摊系数");
        Row(panel, {Text(panel, QStringLiteral("分摊系数 = (总表用量－户表用量和)×")),
                    Fraction(panel, QStringLiteral("1"), QStringLiteral("户表用量和"))});
        line("（批量生成物业费用时才按这个公式计算分摊耗损）");
        break;
    case 202: line("分摊耗损 = 手工输入"); break;
    case 203: line("分摊耗损 = 用量 × 分摊系数"); break;
    case 204: line("分摊耗损 = 分摊系数"); break;
    default: break;
    }
    return panel;
}

TFormulaPanels::TFormulaPanels(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FormulaPanels"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int code : ChargeFormulaCodes) panels_ << MakeFormulaPanel(this, code);
    for (int code : WearFormulaCodes) panels_ << MakeFormulaPanel(this, code);
    for (QFrame* p : panels_) {
        layout->addWidget(p);
        p->hide();
    }
    layout->addStretch(1);
}

void TFormulaPanels::ShowFormula(const QString& code, const QColor& colour)
{
    // A code "101203" split into 101 and 203 shows Panel101 and Panel203 and hides the rest. A
    // part that is no number converts to 0 and matches no panel.
    const int charge = ChargeFormulaOf(code).toInt();
    const int wear = WearFormulaOf(code).toInt();
    for (QFrame* p : panels_) {
        // Drops the five letters of "Panel": "Panel106" gives 106.
        const int own = p->objectName().mid(5).toInt();
        const bool shown = own != 0 && (own == charge || own == wear);
        if (shown) SetPanelColour(p, colour);
        p->setVisible(shown);
    }
}

// Null when no panel was built for the code; the panel is returned whether shown or hidden.
QFrame* TFormulaPanels::Panel(int code) const
{
    for (QFrame* p : panels_)
        if (p->objectName() == QStringLiteral("Panel%1").arg(code)) return p;
    return nullptr;
}

QList<int> TFormulaPanels::ShownCodes() const
{
    QList<int> out;
    // isHidden tells the panel's own state, so the answer also holds while the window around it is
    // not on screen yet; isVisible would be false then. Charge codes come first because the
    // constructor appended them first.
    for (QFrame* p : panels_)
        if (!p->isHidden()) out << p->objectName().mid(5).toInt();
    return out;
}
