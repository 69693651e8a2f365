#pragma once

#include <QString>

#include <array>
#include <functional>

class QPushButton;
class QWidget;
namespace zq {
class Dataset;
}

// The first, prior, next and last buttons of a window that follows its opener's list (the
// charge item's note, pictures and documents follow the register's current item).
enum class MasterStep { First, Prior, Next, Last };

// Moves the list when it has rows; the hint the window shows once it has followed the new
// row ("已到第一个纪录" for a prior step off the first row, "已到最后一个纪录" for a next step
// off the last), else empty text.
QString StepMaster(zq::Dataset& master, MasterStep step);

// "首条", "前条", "下条" and "末条" put in front of the panel's row of buttons (the panel has a
// row layout), named button1_first … button1_last; a click runs `step` under the
// event-loop guard.
std::array<QPushButton*, 4> AddMasterStepButtons(QWidget* panel, std::function<void(MasterStep)> step);
