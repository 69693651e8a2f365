#pragma once

#include <functional>

namespace zq {
class Dataset;
}

enum class TRecordStep { First, Prior, Next, Last };

// "首条", "前条", "下条", "末条" of a window opened for one record of its caller's dataset (a
// room, a building): moves that dataset, then `show` runs for the record it stands on;
// "已到第一个纪录" after a prior step from the first record, "已到最后一个纪录" after a next
// step from the last. Nothing on a missing, closed or empty dataset.
void StepRecords(zq::Dataset* records, TRecordStep step, const std::function<void()>& show);
