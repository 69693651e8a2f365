#pragma once

#include <QString>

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
