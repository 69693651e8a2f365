/*
 * Moves a master dataset to its first, prior, next or last row, and builds the four buttons that
 * ask for such a step. The buttons know no dataset: they hand the step to the callback, which can
 * pass it to StepMaster.
 */
#include "fees/MasterSteps.h"

#include "core/Guarded.h"
#include "platform/db/Dataset.h"

#include <QBoxLayout>
#include <QPushButton>

// Returns the hint for the caller to show, empty when there is none. A closed or empty dataset is
// left untouched, without a hint.
QString StepMaster(zq::Dataset& master, MasterStep step)
{
    if (!master.Active() || master.IsEmpty()) return {};
    switch (step) {
    case MasterStep::First: master.First(); break;
    case MasterStep::Last: master.Last(); break;
    case MasterStep::Prior:
        master.Prior();
        // Asked after the move, as the flag tells how that move ended.
        if (master.Bof()) return QStringLiteral("已到第一个纪录");
        break;
    case MasterStep::Next:
        master.Next();
        if (master.Eof()) return QStringLiteral("已到最后一个纪录");
        break;
    }
    return {};
}

std::array<QPushButton*, 4> AddMasterStepButtons(QWidget* panel, std::function<void(MasterStep)> step)
{
    struct Made {
        const char* name;
        const char* caption;
        MasterStep step;
    };
    const Made made[] = {{"button1_first", "首条", MasterStep::First},
                         {"button1_prior", "前条", MasterStep::Prior},
                         {"button1_next", "下条", MasterStep::Next},
                         {"button1_last", "末条", MasterStep::Last}};
    std::array<QPushButton*, 4> buttons{};
    // The panel's layout must be a QBoxLayout; the cast is unchecked.
    auto* row = static_cast<QBoxLayout*>(panel->layout());
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(made[i].caption), panel);
        b->setObjectName(QString::fromLatin1(made[i].name));
        b->setAutoDefault(false);
        // Narrow, so that the window's own buttons keep their captions whole.
        b->setMaximumWidth(56);
        // Positions 0 to 3 put the buttons ahead of whatever the layout already holds.
        row->insertWidget(i, b);
        const MasterStep s = made[i].step;
        // Step and callback are captured by copy because the click comes after this function has
        // returned.
        QObject::connect(b, &QPushButton::clicked, panel, [panel, step, s] { Guarded(panel, [&] { step(s); }); });
        buttons[i] = b;
    }
    return buttons;
}
