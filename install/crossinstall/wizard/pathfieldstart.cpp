#include "pathfieldstart.h"

#include <QFocusEvent>
#include <QLineEdit>

void PathFieldStart::Attach(QLineEdit* field)
{
    if (field == nullptr || field->findChild<PathFieldStart*>(QString(), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    field->installEventFilter(new PathFieldStart(field));
    // A text set by the program (the default, the chooser's) shows from its
    // start; typing keeps the cursor where it types.
    connect(field, &QLineEdit::textChanged, field, [field] {
        if (!field->hasFocus())
            field->setCursorPosition(0);
    });
    field->setCursorPosition(0);
}

PathFieldStart::PathFieldStart(QLineEdit* field) : QObject(field), m_field(field) {}

bool PathFieldStart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field || event->type() != QEvent::FocusIn)
        return QObject::eventFilter(watched, event);
    // The field's own handling first (it selects the text for a Tab), then
    // the same selection held from the end back to the start, where the
    // cursor then stands.
    static_cast<QObject*>(m_field)->event(event);
    const int length = static_cast<int>(m_field->text().size());
    if (m_field->hasSelectedText() && m_field->selectedText().size() == length)
        m_field->setSelection(length, -length);
    return true;
}
