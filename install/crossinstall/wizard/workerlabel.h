// A status label's text, set from the GUI thread or from a worker. A worker
// never touches the widget: it hands the text to the GUI thread, which sets
// it when the label still exists.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

void SetLabelText(const QPointer<QLabel>& label, const QString& text);
// "<prefix>  <name>": the label text of the package being worked on, two
// blanks between whatever blanks ended the prefix and the name (UTF-8 text
// from the package manager); the prefix alone without a name.
QString PackageLabelText(const QString& prefix, const char* name);
