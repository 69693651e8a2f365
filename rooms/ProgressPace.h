#pragma once

#include <QElapsedTimer>

// When a long loop over records shows its progress again (and lets the window's events
// through): at the first and the last record and otherwise at most every twentieth of a
// second, rather than for every record, whose repaint and events cost more than the record.
class TProgressPace {
public:
    explicit TProgressPace(int total = 0) { Restart(total); }

    void Restart(int total)
    {
        total_ = total;
        clock_.invalidate();
    }

    // True when `position` (of the total) is to be shown now.
    bool Due(int position)
    {
        if (clock_.isValid() && position < total_ && clock_.elapsed() < kInterval) return false;
        clock_.start();
        return true;
    }

private:
    static constexpr qint64 kInterval = 50; // ms
    int total_ = 0;
    QElapsedTimer clock_;
};
