#include "buttontextwrap.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QStringList>
#include <QRegularExpression>
#include <QTextLayout>

namespace {

const QChar kWordJoiner(0x2060);

// A bracketed access key ("(&Y)") stays on the line of the word it belongs
// to: the space before it made a no-break one, or a word joiner put there.
QString KeyJoined(const QString& text)
{
    QString joined = text;
    joined.replace(QRegularExpression(QStringLiteral("\\s+\\((?=&[^&]\\))")), QStringLiteral("\u00A0("));
    joined.replace(QRegularExpression(QStringLiteral("(?<=\\S)\\((?=&[^&]\\))")),
                   QString(kWordJoiner) + QLatin1Char('('));
    return joined;
}

}  // namespace

void ButtonTextWrap::Attach(QAbstractButton* button)
{
    if (button == nullptr || button->findChild<ButtonTextWrap*>(QString(), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* wrap = new ButtonTextWrap(button);
    button->installEventFilter(wrap);
}

QString ButtonTextWrap::SourceText(const QAbstractButton* button)
{
    if (button == nullptr)
        return QString();
    const auto* wrap = button->findChild<ButtonTextWrap*>(QString(), Qt::FindDirectChildrenOnly);
    return wrap != nullptr && button->text() == wrap->m_shown ? wrap->m_source : button->text();
}

ButtonTextWrap::ButtonTextWrap(QAbstractButton* button) : QObject(button), m_button(button)
{
    // The layout may give the button less than its text's width: the text
    // then takes more lines.
    button->setMinimumWidth(1);
    m_source = button->text();
    m_shown = m_source;
}

QString ButtonTextWrap::Wrapped(const QAbstractButton* button, const QString& text, int width)
{
    if (width <= 0 || text.isEmpty())
        return text;
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        const QString joined = KeyJoined(paragraph);
        QTextLayout layout(joined, button->font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(joined.mid(line.textStart(), line.textLength()).remove(kWordJoiner).trimmed());
        }
        layout.endLayout();
    }
    return lines.join(QLatin1Char('\n'));
}

int ButtonTextWrap::Room() const
{
    const QFontMetrics metrics(m_button->font());
    const int text = metrics.size(Qt::TextShowMnemonic, m_button->text()).width();
    return m_button->width() - (m_button->sizeHint().width() - text);
}

bool ButtonTextWrap::Fits() const
{
    return QFontMetrics(m_button->font()).size(Qt::TextShowMnemonic, m_shown).width() <= Room();
}

void ButtonTextWrap::Rewrap()
{
    // The text's first word (with its access key) is never broken: a short
    // choice ("はい(&Y)", "Yes") keeps its one line.
    const QFontMetrics metrics(m_button->font());
    const QString first = KeyJoined(m_source).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    // Measured with its '&', as the wrap's layout measures it, and a pixel
    // more for the layout's fractions.
    const int least = metrics.horizontalAdvance(first) + 1 + m_button->sizeHint().width()
                      - metrics.size(Qt::TextShowMnemonic, m_button->text()).width();
    if (least > m_button->minimumWidth())
        m_button->setMinimumWidth(least);
    m_wrapWidth = m_button->width();
    m_shown = Wrapped(m_button, m_source, Room());
    if (m_button->text() != m_shown)
        m_button->setText(m_shown);
}

bool ButtonTextWrap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button) {
        // A text set from outside becomes the text to wrap.
        if (m_button->text() != m_shown) {
            m_source = m_button->text();
            m_shown = m_source;
            m_wrapWidth = -1;
        }
        const QEvent::Type type = event->type();
        // Wrapped again when the text is new, the button wider than at the
        // last wrap, or the text no longer fits; a button that its wrapped
        // text made narrower keeps the text.
        if ((type == QEvent::Resize || type == QEvent::Show || type == QEvent::Paint) && m_button->width() > 1
            && (m_wrapWidth < 0 || m_button->width() > m_wrapWidth || !Fits()))
            Rewrap();
    }
    return QObject::eventFilter(watched, event);
}
