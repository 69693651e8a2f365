/*
 * Damages a byte array by applying one to four random edits, each to the result of the one before.
 * The random choices share one generator whose state carries over between calls, so repeating a
 * result takes the same seed, values and inputs, with the calls in the same order.
 */
#include "tests/support/ByteMutator.h"

namespace zqtest {

ByteMutator::ByteMutator(quint32 seed, std::vector<qint32> values) : rng_(seed), values_(std::move(values))
{
    // The edit that writes a value indexes this list unchecked, so it must not stay empty.
    if (values_.empty())
        values_ = {0, 1, -1};
}

QByteArray ByteMutator::mutate(QByteArray b, const QList<QByteArray>& seeds)
{
    const int steps = 1 + int(pick(4));
    for (int s = 0; s < steps; ++s) {
        // Below the size, or 0 once a cut has left no bytes; overwriting then does nothing, but
        // random bytes or a splice can fill the array again.
        const qsizetype at = b.isEmpty() ? 0 : qsizetype(pick(quint32(b.size())));
        switch (pick(8)) {
        case 0: // flip a bit
            if (!b.isEmpty())
                b[at] = char(b[at] ^ (1 << pick(8)));
            break;
        case 1: { // a byte that matters to lengths
            static const char bytes[] = {0, 1, 0x7F, char(0x80), char(0xFF), 0x40, 0x3F};
            if (!b.isEmpty())
                b[at] = bytes[pick(sizeof bytes)];
            break;
        }
        case 2: { // a value that matters
            const qint32 v = values_[pick(quint32(values_.size()))];
            // Bytes past the end are dropped: 0x01020304 written at the last two bytes leaves 04
            // 03.
            for (int i = 0; i < 4; ++i)
                if (at + i < b.size())
                    b[at + i] = char((quint32(v) >> (8 * i)) & 0xFF);
            break;
        }
        case 3: // cut short
            b.truncate(at);
            break;
        case 4: { // a few random bytes
            QByteArray add(qsizetype(1 + pick(16)), '\0');
            for (char& ch : add)
                ch = char(pick(256));
            b.insert(at, add);
            break;
        }
        case 5: // drop a stretch
            b.remove(at, qsizetype(1 + pick(32)));
            break;
        case 6: // repeat a stretch
            b.insert(at, b.mid(at, qsizetype(1 + pick(64))));
            break;
        case 7: { // splice in part of another seed
            if (seeds.isEmpty())
                break;
            const QByteArray& other = seeds[pick(quint32(seeds.size()))];
            const qsizetype from = qsizetype(pick(quint32(other.size())));
            b = b.left(at) + other.mid(from);
            break;
        }
        }
    }
    return b;
}

} // namespace zqtest
