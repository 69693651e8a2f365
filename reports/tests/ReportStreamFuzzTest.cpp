#include "reports/ReportStream.h"
#include "reports/tests/ReportTestSupport.h"
#include "tests/support/ByteMutator.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <climits>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

using namespace zq::reports;
using namespace zq::reports::test;

namespace {

constexpr int kInputs = 100000;

QList<QByteArray> Seeds()
{
    QList<QByteArray> seeds;
    {
        GridFixture f;
        BuildRichTemplate(f);
        seeds << Save(f.grid);
    }
    {
        GridFixture f;
        f.grid.NewTable(2, 4);
        f.select({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        f.grid.CombineCell();
        f.cell(0, 0)->SetCellText("a\r\nb\r\nc\r\nd\r\ne");
        f.grid.RelayoutLines();
        seeds << Save(f.grid);
    }
    {
        GridFixture f;
        seeds << Save(f.grid); // no lines at all
    }
    TemplateSpec v1 = GridSpec(2, 3);
    v1.magic = kMagicV1;
    v1.lines[0].cells[1].text = "old";
    seeds << v1.Bytes();
    TemplateSpec v2 = GridSpec(1, 2);
    v2.magic = kMagicV2;
    v2.lines[0].cells[0].format = "0.00";
    seeds << v2.Bytes();
    return seeds;
}

QByteArray Written(const TReportTemplate& t)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    WriteTemplate(out, 0, t);
    return out.data();
}

// Reads what the reader accepted, written again: it must read, and write the same bytes.
void CheckRewrite(const TReportTemplate& t, int input)
{
    const QByteArray once = Written(t);
    TReportTemplate again;
    QBuffer in;
    in.setData(once);
    in.open(QIODevice::ReadOnly);
    try {
        ASSERT_EQ(ReadTemplate(in, 0, again), ReadResult::Read) << "input " << input;
    } catch (const ETemplateFormatError& e) {
        FAIL() << "input " << input << ": a template written is refused: " << e.detail().toStdString();
    }
    ASSERT_EQ(Written(again), once) << "input " << input;
}

TEST(TemplateStreamFuzz, MutatedStreamsEndCleanly)
{
    const QList<QByteArray> seeds = Seeds();
    // Lengths and counts that matter to the format: the text limit, the record sizes,
    // the bounds of the stored extents, signs.
    zqtest::ByteMutator m(20240601, {0, 1, -1, 2, 3000, 3001, 177, 181, 1 << 24, (1 << 24) + 1, 65535, INT_MIN, INT_MAX});
    FakeMeasurer fake;
    int read = 0, wrongMark = 0, refused = 0;
    QImage canvas(160, 120, QImage::Format_RGB32);
    for (int i = 0; i < kInputs; ++i) {
        const QByteArray input = m.mutate(seeds[i % seeds.size()], seeds);
        // Most inputs are measured by the fake, which is quick; one in sixteen by the
        // real text layout.
        std::optional<ScopedMeasurer> scoped;
        if (i % 16 != 0)
            scoped.emplace(fake);
        fake.measured.clear();
        TReportTemplate t;
        QBuffer in;
        in.setData(input);
        in.open(QIODevice::ReadOnly);
        try {
            if (ReadTemplate(in, 0, t) == ReadResult::WrongMagic) {
                ++wrongMark;
                continue;
            }
        } catch (const ETemplateFormatError&) {
            ++refused;
            continue;
        }
        ++read;
        CheckRewrite(t, i);
        if (HasFatalFailure())
            return;
        if (i % 64 == 0) {
            QPainter p(&canvas);
            for (const auto& line : t.LineList)
                for (const auto& c : line->Cells)
                    c->PaintCell(p, i % 128 == 0);
        }
    }
    std::printf("read %d, wrong mark %d, refused %d\n", read, wrongMark, refused);
    // Every outcome was reached; a mutator that only ever broke the mark would test
    // very little.
    EXPECT_GT(read, kInputs / 100);
    EXPECT_GT(wrongMark, kInputs / 100);
    EXPECT_GT(refused, kInputs / 100);
}

} // namespace
