// TargetDirectoryDialog: the directory chooser of the settings page, the
// toolkit's own (never the desktop's native) file dialog, which must not let
// the user delete or rename anything. Right-button presses on the parent and
// on the dialog's views are swallowed, and the Delete key while an entry is
// selected in the active dialog. Deleting and renaming in this toolkit come
// from the views' context menu, a Delete shortcut and the views' edit keys
// rather than from key or mouse events alone, so the constructor also turns
// those off.
#pragma once

#include <QFileDialog>

class TargetDirectoryDialog : public QFileDialog {
public:
    TargetDirectoryDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false);
    TargetDirectoryDialog(const QString& directory, const QString& filter, QWidget* parent = nullptr,
                          const char* name = nullptr, bool modal = false);
    ~TargetDirectoryDialog() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool IsDeleteBlocked() const;

    // The file list view; set by the controller that localises the dialog.
    QWidget* fileListBox = nullptr;

private:
    void Init(const char* name, bool modal);
};
