#include "reports/TextMeasurer.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <functional>
#include <memory>
#include <vector>

namespace zq::reports {

namespace {

// The paragraphs of a text: split at CR LF, CR or LF; a break that ends the text
// opens no paragraph of its own.
QStringList Paragraphs(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList parts = t.split(QLatin1Char('\n'));
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

// Lays out every paragraph of `text` in lines `width` wide and hands each line, with
// the top of its line cell, to `visit`. Returns the number of lines.
int LayOut(const TFontLines& fl, const QString& text, int width, Qt::Alignment align,
           const std::function<void(QTextLayout&, QTextLine&, int)>& visit)
{
    if (text.isEmpty())
        return 0;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(align | Qt::AlignAbsolute);
    // Design metrics: the screen's hinting must not move a break.
    option.setUseDesignMetrics(true);
    const qreal lineWidth = qMax(1, width);
    int lines = 0;
    for (const QString& paragraph : Paragraphs(text)) {
        QTextLayout layout(paragraph, fl.font);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        std::vector<int> tops;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(lineWidth);
            const int top = lines * fl.lineHeight;
            // Every line gets the same baseline within its cell, whatever fallback
            // font a character of it needed.
            line.setPosition(QPointF(0, top + fl.ascent - line.ascent()));
            tops.push_back(top);
            ++lines;
        }
        layout.endLayout();
        if (paragraph.isEmpty() && tops.empty()) {
            tops.push_back(lines * fl.lineHeight);
            ++lines;
        }
        if (visit)
            for (int i = 0; i < layout.lineCount(); ++i) {
                QTextLine line = layout.lineAt(i);
                visit(layout, line, tops[size_t(i)]);
            }
    }
    return lines;
}

class QtMeasurer final : public TextMeasurer {
public:
    // A report measures the same texts again and again (a run counts its pages, then
    // makes them; columns repeat their values): heights are kept, within a bound.
    int TextHeight(const TLogFont& font, const QString& text, int width) override
    {
        const QByteArray fontKey = font.ToBytes();
        const Key key{fontKey, width, text};
        if (const auto it = heights_.constFind(key); it != heights_.constEnd())
            return *it;
        const TFontLines& fl = LinesOf(fontKey, font);
        const int h = LayOut(fl, text, width, Qt::AlignLeft, {}) * fl.lineHeight;
        if (heights_.size() >= kKept)
            heights_.clear();
        heights_.insert(key, h);
        return h;
    }

    void DrawText(QPainter& painter, const TLogFont& font, const QString& text, const QRect& box, int horzAlign,
                  const QColor& color) override
    {
        if (text.isEmpty() || box.width() <= 0 || box.height() <= 0)
            return;
        const TFontLines& fl = LinesOf(font.ToBytes(), font);
        const Qt::Alignment align = horzAlign == 1 ? Qt::AlignHCenter : horzAlign == 2 ? Qt::AlignRight : Qt::AlignLeft;
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        painter.setPen(color);
        painter.setFont(fl.font);
        LayOut(fl, text, box.width(), align, [&](QTextLayout&, QTextLine& line, int top) {
            if (top < box.height())
                line.draw(&painter, QPointF(box.left(), box.top()));
        });
        painter.restore();
    }

private:
    struct Key {
        QByteArray font;
        int width;
        QString text;
        bool operator==(const Key& o) const { return width == o.width && font == o.font && text == o.text; }
    };
    friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.font, k.width, k.text); }
    static constexpr qsizetype kKept = 50000;

public:
    // The fonts kept must go before the application that made them.
    void Forget()
    {
        heights_.clear();
        fonts_.clear();
    }

private:
    const TFontLines& LinesOf(const QByteArray& key, const TLogFont& font)
    {
        auto it = fonts_.find(key);
        if (it == fonts_.end()) {
            if (fonts_.isEmpty())
                qAddPostRoutine(&ForgetQtMeasurer);
            it = fonts_.insert(key, FontLinesOf(font));
        }
        return *it;
    }
    static void ForgetQtMeasurer();

    QHash<Key, int> heights_;
    QHash<QByteArray, TFontLines> fonts_;
};

QtMeasurer& QtLayout()
{
    static QtMeasurer qt;
    return qt;
}

void QtMeasurer::ForgetQtMeasurer()
{
    QtLayout().Forget();
}

TextMeasurer*& Current()
{
    static TextMeasurer* current = &QtLayout();
    return current;
}

} // namespace

TextMeasurer& Measurer()
{
    return *Current();
}

ScopedMeasurer::ScopedMeasurer(TextMeasurer& measurer) : previous_(Current())
{
    Current() = &measurer;
}

ScopedMeasurer::~ScopedMeasurer()
{
    Current() = previous_;
}

} // namespace zq::reports
