#include "core/TSetAutoIDForm.h"

#include "core/Globals.h"
#include "core/Settings.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

struct Switch {
    const char* setting;
    bool storedOnWhenChecked; // false: the box shows the opposite of the stored switch
};

// In the order of the boxes, top to bottom.
const Switch Switches[9] = {
    {"物业收费单据", true},   {"物业投诉编号", true},     {"物业报修编号", true},
    {"非财务格式", false},     {"员工编号", true},         {"物业单据按年编号", true},
    {"收费日期编号修改", true}, {"物业收费单据允许欠费", true}, {"不自动数据备份", false},
};

// The boxes in the order their settings are written, which is not the order on screen;
// a failed write stops none of the later ones.
const int WriteOrder[9] = {0, 1, 2, 7, 3, 8, 4, 5, 6};

} // namespace

TSetAutoIDForm::TSetAutoIDForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SetAutoIDForm"));
    setWindowTitle(QStringLiteral("编号方式设置窗口"));
    auto* layout = new QVBoxLayout(this);
    const char* captions[9] = {
        "系统自动填写物业收费单据编号", "", "", "系统按财务记帐格式显示金额", "系统自动填写员工编号",
        "系统自动填写的物业收费单据编号按年编号", "系统填写物业收费日期和单据编号不可以修改",
        "物业收费单据里允许实交金额小于应交金额", "系统自动备份数据",
    };
    for (int i = 0; i < 9; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(captions[i]), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        layout->addWidget(box);
        CheckBoxes[i] = box;
    }
    button_ok = new QPushButton(QStringLiteral("确定"), this);
    button_ok->setObjectName(QStringLiteral("button_ok"));
    button_ok->setDefault(true);
    layout->addWidget(button_ok, 0, Qt::AlignHCenter);
    connect(button_ok, &QPushButton::clicked, this, &TSetAutoIDForm::button_okClick);
}

void TSetAutoIDForm::showEvent(QShowEvent* event)
{
    // The complaint and repair words may have been renamed since the window was built.
    CheckBoxes[1]->setText(QStringLiteral("系统自动填写") + ComplaintTitle + QStringLiteral("编号"));
    CheckBoxes[2]->setText(QStringLiteral("系统自动填写") + RepairTitle + QStringLiteral("编号"));
    for (int i = 0; i < 9; ++i) {
        const bool on = IsParameterOn(QString::fromUtf8(Switches[i].setting));
        CheckBoxes[i]->setChecked(Switches[i].storedOnWhenChecked ? on : !on);
    }
    QDialog::showEvent(event);
    // A fixed dialog: it keeps the size it opens at, grown to the renamed switches' texts.
    QSize fixed = size().expandedTo(minimumSize());
    if (QLayout* l = layout()) {
        l->activate();
        fixed = fixed.expandedTo(l->totalMinimumSize());
    }
    setFixedSize(fixed);
    if (isWindow()) {
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
}

void TSetAutoIDForm::button_okClick()
{
    for (int i : WriteOrder) {
        const bool checked = CheckBoxes[i]->isChecked();
        const bool on = Switches[i].storedOnWhenChecked ? checked : !checked;
        SetParameter(QString::fromUtf8(Switches[i].setting), on ? QStringLiteral("是") : QStringLiteral("否"));
        if (i == 3) FinanceFormat = checked;
    }
    accept();
}

void TSetAutoIDForm::reject()
{
    button_okClick();
}
