// The logon's password check: one stored form of today's rounds checked through libcrypto,
// beside the same PBKDF2-HMAC-SHA256 through Qt's generic digestor (one HMAC per round).
#include "shell/PasswordRule.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>

#include <benchmark/benchmark.h>

namespace {

void BM_LogonCheck(benchmark::State& state)
{
    const QString stored = PasswordStoredForm(QStringLiteral("secret88"));
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordMatches(QStringLiteral("secret88"), stored));
}

// The baseline: the same derivation, same rounds, through the generic HMAC loop.
void BM_GenericPbkdf2(benchmark::State& state)
{
    const QByteArray salt = QByteArrayLiteral("0123456789abcdef");
    for (auto _ : state)
        benchmark::DoNotOptimize(QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QByteArrayLiteral("secret88"),
                                                                    salt, PasswordIterations, 32));
}

} // namespace

BENCHMARK(BM_LogonCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenericPbkdf2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
