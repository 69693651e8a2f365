#include "fees/MasterSteps.h"

#include "platform/db/Dataset.h"

QString StepMaster(zq::Dataset& master, MasterStep step)
{
    if (!master.Active() || master.IsEmpty()) return {};
    switch (step) {
    case MasterStep::First: master.First(); break;
    case MasterStep::Last: master.Last(); break;
    case MasterStep::Prior:
        master.Prior();
        if (master.Bof()) return QStringLiteral("已到第一个纪录");
        break;
    case MasterStep::Next:
        master.Next();
        if (master.Eof()) return QStringLiteral("已到最后一个纪录");
        break;
    }
    return {};
}
