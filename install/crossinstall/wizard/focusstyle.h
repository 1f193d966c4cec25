// FocusStyle: the application's style with the keyboard focus shown on
// every tab stop. The toolkit's own style draws no focus on a text box's
// frame (the licence, the summary, the result), and marks a focused push
// button only with the outline it also gives the default button; here a
// focused text box gets a highlighted frame, and a focused button a dotted
// rectangle inside it, so that the focus and the default button look apart.
#pragma once

#include <QProxyStyle>

class FocusStyle : public QProxyStyle {
public:
    FocusStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
