// ButtonTextWrap: a radio button's or check box's text broken into lines at
// the width the button has, as a word-wrapped label's is, so that a long
// choice (in every language) takes more lines instead of a wider window.
// The text's length no longer sets the button's least width; the text it
// was given is kept, and wrapped again when the width or the text changes.
#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;

class ButtonTextWrap : public QObject {
    Q_OBJECT
public:
    // Wraps the button's text from now on; the filter is the button's child.
    static void Attach(QAbstractButton* button);
    // The text as it was given, without the line breaks the wrap added.
    static QString SourceText(const QAbstractButton* button);

    // text with line breaks where it passes width in the button's font.
    static QString Wrapped(const QAbstractButton* button, const QString& text, int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ButtonTextWrap(QAbstractButton* button);
    // The room for the text at the button's width: what the style adds to
    // the text (indicator, spacing, margins) taken off.
    int Room() const;
    bool Fits() const;
    void Rewrap();

    QAbstractButton* m_button;
    QString m_source;
    QString m_shown;
    int m_wrapWidth = -1;
};
