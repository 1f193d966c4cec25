#include "focusstyle.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QStyleOption>

FocusStyle::FocusStyle() : QProxyStyle() {}

namespace {

// Two lines of the highlight over a focused text box's frame: seen at a
// glance.
void HighlightFocusedFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    if ((option->state & QStyle::State_HasFocus) == 0 || qobject_cast<const QAbstractScrollArea*>(widget) == nullptr)
        return;
    painter->save();
    painter->setPen(QPen(option->palette.color(QPalette::Highlight), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->drawRect(option->rect.adjusted(1, 1, -2, -2));
    painter->restore();
}

}  // namespace

void FocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element == PE_Frame && option != nullptr && painter != nullptr)
        HighlightFocusedFrame(option, painter, widget);
}

void FocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (option == nullptr || painter == nullptr)
        return;
    if (element == CE_ShapedFrame)
        HighlightFocusedFrame(option, painter, widget);
    // The toolkit's style shows a focused button only by the outline that
    // also marks the default one: a dotted rectangle inside says "focus".
    if (element == CE_PushButton && (option->state & State_HasFocus) != 0
        && (option->state & State_KeyboardFocusChange) != 0) {
        painter->save();
        painter->setPen(QPen(option->palette.color(QPalette::ButtonText), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(4, 4, -5, -5));
        painter->restore();
    }
}
