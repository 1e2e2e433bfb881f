#pragma once
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QList>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>

// Fitting a list column to its values without making and measuring the
// text of every cell. Texts are estimated from their characters' widths
// and only those near the widest measured (WidestText). Dates, numbers and
// true/false values have their text's length read (a date's is fixed) and
// only the longest of them, and those in the rows on screen, are made and
// measured: their characters (digits and signs) are alike in width.
namespace columnfit {

// The widest of many texts in one font, without laying out every one of
// them: each text's width is first estimated as the sum of its characters'
// own widths (read once per character), and only the texts whose estimate
// comes near the widest estimate are measured as drawn. Kerning moves a text
// by a pixel or so, well within that margin; where more texts come near
// than are measured, the widest estimate of those left over counts too, so
// that the result is never narrower than a text. Texts with characters
// beyond the Latin alphabets (other scripts, combining marks) are measured
// as drawn.
class WidestText {
public:
    // `text(i)` gives text i of `count`; an empty text counts for nothing.
    template <typename TextAt>
    static int of(const QFont& font, int count, TextAt text)
    {
        const QFontMetrics exact(font);
        const QFontMetricsF metrics(font);
        std::array<float, 0x250> advances;   // Latin letters, digits and signs
        advances.fill(-1);
        QList<float> estimates(count, 0);
        float widestEstimate = 0;
        int widest = 0;
        for (int i = 0; i < count; ++i) {
            const QString s = text(i);
            float estimate = 0;
            for (const QChar c : s) {
                if (c.unicode() >= advances.size()) {
                    widest = std::max(widest, exact.horizontalAdvance(s));
                    estimate = 0;
                    break;
                }
                float& advance = advances[c.unicode()];
                if (advance < 0)
                    advance = float(metrics.horizontalAdvance(c));
                estimate += advance;
            }
            estimates[i] = estimate;
            widestEstimate = std::max(widestEstimate, estimate);
        }
        if (widestEstimate <= 0)
            return widest;
        const float near = widestEstimate - (kNearPixels + widestEstimate * kNearShare);
        QList<int> candidates;
        for (int i = 0; i < count; ++i)
            if (estimates[i] >= near)
                candidates << i;
        const auto wider = [&estimates](int a, int b) { return estimates[a] > estimates[b]; };
        if (candidates.size() > kMeasured) {
            std::nth_element(candidates.begin(), candidates.begin() + kMeasured, candidates.end(), wider);
            widest = std::max(widest, int(std::ceil(estimates[candidates[kMeasured]])));
            candidates.resize(kMeasured);
        }
        for (const int i : candidates)
            widest = std::max(widest, exact.horizontalAdvance(text(i)));
        return widest;
    }

private:
    static constexpr float kNearPixels = 6;
    static constexpr float kNearShare = 0.05f;
    static constexpr qsizetype kMeasured = 64;
};


// How many of the longest dates, numbers and true/false values are measured.
constexpr int kLongestMeasured = 16;

// The length of a value's text as a list shows it (Recordset::toText), read
// without making the text where its length is fixed.
int textLength(const QVariant& value);

// Whether a value is shown from a text (a string): a date, a number or a
// true/false is not, and never holds words.
bool isText(const QVariant& value);

// The indexes of the `kLongestMeasured` greatest of `lengths` (0 counts for nothing).
QList<int> longest(const QList<int>& lengths);

// The text of a value as the list shows it.
QString shownText(const QVariant& value);

// The widest of `count` values as the list shows them, in `font`; -1 when
// none shows a text. `value(i)` gives value i; `shown(i)` whether its row
// is on screen.
template <typename ValueAt, typename ShownAt>
int widestValue(const QFont& font, int count, ValueAt value, ShownAt shown)
{
    QList<QString> texts;
    QList<QVariant> others;
    QList<int> lengths;
    QList<int> onScreen;
    for (int i = 0; i < count; ++i) {
        const QVariant v = value(i);
        if (isText(v)) {
            texts << v.toString();
            continue;
        }
        const int length = textLength(v);
        if (length == 0)
            continue;
        if (shown(i))
            onScreen << int(others.size());
        others << v;
        lengths << length;
    }
    int widest = texts.isEmpty() ? -1 : WidestText::of(font, int(texts.size()), [&](int i) { return texts.at(i); });
    if (others.isEmpty())
        return widest;
    const QFontMetrics exact(font);
    for (const int i : longest(lengths) + onScreen)
        widest = std::max(widest, exact.horizontalAdvance(shownText(others.at(i))));
    return widest;
}

} // namespace columnfit
