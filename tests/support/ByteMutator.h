#pragma once

#include <QByteArray>
#include <QList>

#include <random>
#include <vector>

namespace zqtest {

// Breaks well-formed inputs the way damaged files are broken: flipped bits, bytes and
// 32-bit little-endian values that matter to lengths and counts, cuts, inserted,
// dropped and repeated stretches, and splices of another seed. Reproducible from its
// seed.
class ByteMutator {
public:
    // `values`: the 32-bit values worth writing over a field of the format at hand.
    ByteMutator(quint32 seed, std::vector<qint32> values);

    QByteArray mutate(QByteArray bytes, const QList<QByteArray>& seeds);
    // A number below n (0 for 0).
    quint32 pick(quint32 n) { return n ? quint32(rng_() % n) : 0; }

private:
    std::mt19937 rng_;
    std::vector<qint32> values_;
};

} // namespace zqtest
